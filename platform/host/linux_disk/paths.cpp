// DOS paths over Linux ones: C: is the root of the Linux file system, its current
// directory the process's own, and each component of a DOS path a DOS name (an
// upper-case 8.3 name or an alias) of an entry in the directory before it.

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/linux_disk.h"

// Translates between DOS paths and Linux ones component by component, looking up the name that
// belongs at each step in its directory. Current holds the logical current directory, which may
// pass through links or lie inside an archive; the process itself then stays in the directory
// DiskDirectoryOf gives. ResolveDosParent starts from it or from the root, EnterLinuxDirectory
// moves it together with the process, and ReachablePath measures overlong paths from it.
std::string JoinPath(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The root is its own parent, and "/home" gives "/" since its only slash is the first character.
std::string ParentPath(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Empty pieces are skipped, so "/home//me/" gives "home" and "me", and "/" gives an empty list.
std::vector<std::string> PathComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

static std::string Current;

// Reads Current as it stands: CurrentLinuxDirectory would come back here through SameDirectory and
// could recurse without end. From "/a/b/c", "/a/b/d/e" shares two components, so one step up and
// two down would make "./../d/e".
std::string ReachablePath(const std::string& path) {
    if (path.size() < PATH_MAX || Current.empty()) return path;
    std::vector<std::string> here = PathComponents(Current);
    std::vector<std::string> there = PathComponents(path);
    size_t common = 0;
    while (common < here.size() && common < there.size() && here[common] == there[common]) common++;
    std::string relative = ".";
    for (size_t i = common; i < here.size(); i++) relative += "/..";
    for (size_t i = common; i < there.size(); i++) relative += "/" + there[i];
    return relative.size() < path.size() ? relative : path;
}

// Device and inode are compared instead of names, so a path through links still matches; a failed
// stat counts as different.
static bool SameDirectory(const std::string& a, const char* b) {
    struct stat x, y;
    return stat(ReachablePath(a).c_str(), &x) == 0 && stat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// getcwd with a buffer of its own choosing gives a directory of any depth.
const std::string& CurrentLinuxDirectory() {
    // In an archive the process stays in the folder of the disk that holds it.
    if (Current.empty() || !SameDirectory(DiskDirectoryOf(Current), ".")) {
        // A directory removed under the process keeps its last known name.
        if (char* path = getcwd(nullptr, 0)) {
            // Linux may report a directory outside the process's root without a leading slash; the
            // old name is kept then, since paths here must be absolute.
            if (path[0] == '/') Current = path;
            free(path);
        }
        if (Current.empty()) Current = "/";
    }
    return Current;
}

bool EnterLinuxDirectory(const std::string& path) {
    // The chdir below enters only the disk directory around an archive, so it would succeed for a
    // folder the archive does not have; errno is set by hand as no system call failed.
    if (InArchive(path) && !IsArchiveDirectory(path)) {
        errno = ENOENT;
        return false;
    }
    if (chdir(ReachablePath(DiskDirectoryOf(path)).c_str()) != 0) return false;
    // Set only after chdir succeeds, so a failure leaves the old directory in force.
    Current = path;
    return true;
}

bool IsLinuxDirectory(const std::string& path) {
    if (InArchive(path)) return IsArchiveDirectory(path);
    struct stat info;
    return stat(ReachablePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

uint8_t ResolveDosParent(const char* dosPath, std::string& directory, std::string& last) {
    std::string text(dosPath);
    if (text.size() >= 2 && text[1] == ':') {
        if (text[0] != 'C' && text[0] != 'c') return DosInvalidDrive;
        text = text.substr(2);
    }
    // Without a leading separator the path is relative even after a drive: "C:ART\X.ANS" looks for
    // ART in the current directory.
    directory = CurrentLinuxDirectory();
    size_t at = 0;
    if (!text.empty() && (text[0] == '\\' || text[0] == '/')) {
        directory = "/";
        at = 1;
    }
    for (;;) {
        size_t end = text.find_first_of("\\/", at);
        if (end == std::string::npos) break;
        std::string part = text.substr(at, end - at);
        at = end + 1;
        if (part == ".") continue;
        if (part == "..") {
            // ParentPath would quietly stay at the root, so going above it is refused here.
            if (directory == "/") return DosPathNotFound;
            directory = ParentPath(directory);
            continue;
        }
        std::string real;
        if (!FindRealName(directory, part, real) || !IsLinuxDirectory(JoinPath(directory, real)))
            return DosPathNotFound;
        directory = JoinPath(directory, real);
    }
    // Not looked up, so it may be a pattern, a new name, "." or "..".
    last = text.substr(at);
    return 0;
}

// Only ASCII letters are folded; the bytes of UTF-8 characters must match exactly.
static bool SameButForCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string CaseInsensitivePath(const std::string& typed) {
    if (typed.empty()) return typed;
    std::string directory = typed[0] == '/' ? "/" : CurrentLinuxDirectory();
    // Built beside directory so that a relative path stays relative: directory is the absolute
    // place to look in, result the text handed back.
    std::string result = typed[0] == '/' ? "/" : "";
    std::vector<std::string> parts = PathComponents(typed);
    for (size_t i = 0; i < parts.size(); i++) {
        std::string part = parts[i];
        struct stat info;
        bool plain = part != "." && part != ".." && part.find_first_of("*?") == std::string::npos;
        // lstat, so that a dangling link still counts as a name that exists.
        if (plain && lstat(JoinPath(directory, part).c_str(), &info) != 0) {
            if (DIR* stream = opendir(directory.c_str())) {
                std::string found;
                while (dirent* entry = readdir(stream)) {
                    std::string name = entry->d_name;
                    // Keeping the smallest name makes the choice independent of the order readdir
                    // gives.
                    if (SameButForCase(name, part) && (found.empty() || name < found)) found = name;
                }
                closedir(stream);
                if (!found.empty()) part = found;
            }
        }
        directory = part == ".." ? ParentPath(directory) : part == "." ? directory : JoinPath(directory, part);
        result += (i ? "/" : "") + part;
    }
    // PathComponents drops a trailing slash, so it is put back, except on "/" itself.
    if (typed.back() == '/' && result != "/") result += "/";
    return result;
}

// The walk goes down by real names, because a DOS name has meaning only within the listing of its
// own directory.
std::vector<std::string> DosComponentsOf(const std::string& path) {
    std::vector<std::string> names;
    std::string directory = "/";
    for (const std::string& part : PathComponents(path)) {
        names.push_back(DosNameIn(directory, part));
        directory = JoinPath(directory, part);
    }
    return names;
}
