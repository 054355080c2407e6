// The command line of the Linux program. Its one argument is a Linux path as a
// Linux user types it ("~/art", "pics/*.ans", "/srv/art/x.ans", "../dir/"), or a
// DOS one ("ART\", "C:\ART\*.ANS"), which the Linux disk takes in DOS's form
// (linux_disk/dos_form.h). Before that it is checked as a Linux program checks its
// arguments: what names nothing, cannot be read or is no file at all gets one line
// on standard error and exit code 1, where the system on DOS would fall back
// silently.

#include "platform/host/command_line.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/dos_form.h"
#include "platform/host/linux_disk/linux_disk.h"
#include "platform/host/quoted_name.h"
#include "platform/machine.h"
#include "platform/program.h"

// ---- checking the argument ----

static bool IsPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

static std::string Refusal(const std::string& typed, const std::string& reason) {
    return "drift: " + QuotedName(typed) + ": " + reason;
}

// A directory drift can list: readable and searchable. One on the way to what the
// path names is named in the reason.
static bool CheckDirectory(const std::string& typed, const std::string& path, std::string& error,
                           bool onTheWay = false) {
    if (InArchive(path)) {
        if (IsArchiveDirectory(path)) return true;
        error = Refusal(typed, ArchiveFailure().empty() ? strerror(ENOTDIR) : ArchiveFailure());
        return false;
    }
    if (faccessat(AT_FDCWD, ReachablePath(path).c_str(), R_OK | X_OK, AT_EACCESS) == 0) return true;
    error = Refusal(typed, onTheWay ? QuotedName(path) + ": " + strerror(errno) : strerror(errno));
    return false;
}

// An entry a path names: a directory (whether drift can list it is for the caller
// to check), or for the last component a regular file drift can read. FIFOs,
// sockets and devices are no pictures, and opening one could wait forever or never
// end.
static bool CheckEntry(const std::string& typed, const std::string& path, bool asDirectory, std::string& error,
                       bool& file, bool& directory) {
    std::string reachable = ReachablePath(path);
    struct stat info;
    if (stat(reachable.c_str(), &info) != 0) {
        struct stat link;
        bool dangling = errno == ENOENT && lstat(reachable.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        error = Refusal(typed, dangling ? "broken symbolic link" : strerror(errno));
        return false;
    }
    directory = S_ISDIR(info.st_mode);
    if (directory) return true;
    if (asDirectory) {
        error = Refusal(typed, strerror(ENOTDIR));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISFIFO(info.st_mode)                           ? "a FIFO"
                           : S_ISSOCK(info.st_mode)                         ? "a socket"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                            : "a special file";
        error = Refusal(typed, std::string("not a picture file but ") + kind);
        return false;
    }
    file = true;
    // DOS shows such a file as hidden, and the system views only a file its search
    // for ordinary files finds.
    if (path[path.rfind('/') + 1] == '.') {
        error = Refusal(typed, "a hidden file (its name begins with \".\"), which drift does not show");
        return false;
    }
    if (faccessat(AT_FDCWD, reachable.c_str(), R_OK, AT_EACCESS) == 0) return true;
    error = Refusal(typed, strerror(errno));
    return false;
}

// A Linux path, walked as DosFormOf walks it: "." and ".." by name, each component
// an entry of the directory before it, which DOS's names of it come from, so that
// directory must be readable.
static bool CheckLinuxPath(const std::string& typed, std::string& error, bool& file) {
    std::vector<std::string> parts = PathComponents(typed);
    std::string directory = typed[0] == '/' ? "/" : CurrentLinuxDirectory();
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        if (part == ".") continue;
        if (part == "..") {
            directory = ParentPath(directory);
            continue;
        }
        if (!CheckDirectory(typed, directory, error, !(last && IsPattern(part)))) return false;
        if (last && IsPattern(part)) return true;
        std::string path = JoinPath(directory, part);
        if (InArchive(path) && !IsArchiveDirectory(path)) {
            // A member of an archive: a picture when it is a file of it.
            HostEntryInfo info;
            if (last && InspectArchiveEntry(directory, part, info) && !(info.Attribute & AttrDirectory)) {
                file = true;
                return true;
            }
            error = Refusal(typed, !last ? strerror(ENOTDIR) : "no such file in the archive");
            return false;
        }
        if (InArchive(path)) {
            directory = path;
            continue;
        }
        bool isDirectory = false;
        if (!CheckEntry(typed, path, !last || typed.back() == '/', error, file, isDirectory)) return false;
        if (!isDirectory) return true;  // the last component, a file
        directory = path;
    }
    return CheckDirectory(typed, directory, error);
}

// A DOS path, resolved as the file services resolve it.
static bool CheckDosPath(const std::string& typed, std::string& error, bool& file) {
    std::string directory, last;
    uint8_t code = ResolveDosParent(Unbroken(typed).c_str(), directory, last);
    if (code == DosInvalidDrive) {
        error = Refusal(typed, "no such drive (on Linux, C: is the root of the file system and the only drive)");
        return false;
    }
    if (code != 0) {
        error = Refusal(typed, strerror(ENOENT));
        return false;
    }
    if (last == "..") {
        if (directory == "/") {
            error = Refusal(typed, strerror(ENOENT));
            return false;
        }
        directory = ParentPath(directory);
    }
    if (last.empty() || last == "." || last == ".." || IsPattern(last)) return CheckDirectory(typed, directory, error);
    std::string real;
    if (!FindRealName(directory, last, real)) {
        error = Refusal(typed, strerror(ENOENT));
        return false;
    }
    std::string path = JoinPath(directory, real);
    bool isDirectory = false;
    if (!CheckEntry(typed, path, false, error, file, isDirectory)) return false;
    return !isDirectory || CheckDirectory(typed, path, error);
}

// The DOS form must fit what the system takes of a path: of a file's whole name,
// and of the directory that the browser changes to.
static bool CheckDosForm(const std::string& typed, const std::string& form, bool file, std::string& error) {
    size_t directoryPart = form.find_last_of("\\:");
    directoryPart = directoryPart == std::string::npos ? 0 : directoryPart + 1;
    if (form.size() <= LongestDosName && (file || directoryPart <= LongestDosDirectory)) return true;
    error = Refusal(typed, "too long for DOS: " + QuotedName(form) + " has " + std::to_string(form.size()) +
                               " characters, DOS takes " + std::to_string(LongestDosName) + " (" +
                               std::to_string(LongestDosDirectory) + " for a directory)");
    return false;
}

static bool CheckArgument(const std::string& typed, std::string& error, bool& file) {
    if (typed.empty()) {
        error = Refusal(typed, strerror(ENOENT));
        return false;
    }
    file = false;
    bool named = IsDosStyle(typed) ? CheckDosPath(typed, error, file) : CheckLinuxPath(typed, error, file);
    return named && CheckDosForm(typed, DosFormOf(typed), file, error);
}

// ---- the speed ----

// A speed as typed: one of PlaybackSpeeds in decimal digits ("0" as fast as
// loading goes).
static bool ReadSpeed(const char* typed, uint32_t& speed) {
    if (!typed || !*typed || strlen(typed) > 6) return false;
    uint32_t value = 0;
    for (const char* c = typed; *c; c++) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(*c - '0');
    }
    for (uint32_t known : PlaybackSpeeds) {
        if (known == value) {
            speed = value;
            return true;
        }
    }
    return false;
}

static std::string SpeedChoices() {
    std::string choices = "a speed in bits a second:";
    for (uint32_t known : PlaybackSpeeds) choices += " " + std::to_string(known);
    return choices + " (0 as fast as drift loads)";
}

HostCommandLine ReadHostCommandLine(int argc, char** argv) {
    HostCommandLine line = {HostRun, nullptr, "", false, 0, {}};
    std::vector<const char*> paths;
    bool options = true;
    for (int i = 1; i < argc; i++) {
        const char* word = argv[i];
        if (options && strcmp(word, "--") == 0) {
            options = false;
        } else if (options && word[0] == '-' && word[1] != 0) {
            if (strcmp(word, "--help") == 0 || strcmp(word, "-h") == 0)
                return {HostShowHelp, nullptr, "", false, 0, {}};
            if (strcmp(word, "--version") == 0) return {HostShowVersion, nullptr, "", false, 0, {}};
            if (strcmp(word, "--vga") == 0) {
                line.Vga = true;
                continue;
            }
            if (strcmp(word, "--speed") == 0 || strncmp(word, "--speed=", 8) == 0) {
                const char* bps = word[7] == '=' ? word + 8 : i + 1 < argc ? argv[++i] : nullptr;
                if (!ReadSpeed(bps, line.Speed)) {
                    return {HostRefuse,
                            nullptr,
                            "drift: --speed " + (bps ? QuotedName(bps) + ": " : std::string("needs ")) + SpeedChoices(),
                            false,
                            0,
                            {}};
                }
                continue;
            }
            return {HostRefuse, nullptr, Refusal(word, "unknown option (drift --help lists the options)"),
                    false,      0,       {}};
        } else {
            paths.push_back(word);
        }
    }
    if (paths.empty()) return line;
    // A Linux path whose names are typed in another case than they have finds
    // them, as DOS finds them in any case.
    static std::vector<std::string> found;
    found.clear();
    for (const char* path : paths) {
        found.push_back(IsDosStyle(path) ? std::string(path) : CaseInsensitivePath(path));
        bool file = false;
        if (!CheckArgument(found.back(), line.Error, file)) {
            line.Request = HostRefuse;
            // Said of the path as the user typed it.
            line.Error = Refusal(path, line.Error.substr(Refusal(found.back(), "").size()));
            return line;
        }
        // Several names are the files a shell's pattern matched, shown in turn.
        if (paths.size() > 1 && !file) {
            return {HostRefuse,
                    nullptr,
                    Refusal(path, "not a file: drift shows several files in turn, or one directory or pattern"),
                    false,
                    0,
                    {}};
        }
    }
    if (paths.size() > 1) {
        line.Pictures = found;
        return line;
    }
    line.Argument = found[0].c_str();
    return line;
}
