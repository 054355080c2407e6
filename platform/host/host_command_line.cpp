// The command line of the Linux program. Its one argument is a Linux path as a
// Linux user types it ("~/art", "pics/*.ans", "/srv/art/x.ans", "../dir/"), or a
// DOS one ("ART\", "C:\ART\*.ANS"); it becomes the DOS command tail in DOS's form,
// so that the system's single-file test, its mask and its directory change work on
// it as on DOS. Before that it is checked as a Linux program checks its arguments:
// what names nothing, cannot be read or is no file at all gets one line on standard
// error and exit code 1, where the system on DOS would fall back silently.

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../machine.h"
#include "host.h"
#include "host_disk.h"

static BoundedText<127> CommandTail;

// The system takes at most this much of a name or a pattern,
const size_t LongestDosName = 79;
// and this much of the directory it changes to (SplitPath's directory part).
const size_t LongestDosDirectory = 67;

// A backslash or a drive letter and colon: the user wrote DOS's form already.
static bool IsDosStyle(const std::string& argument) {
    if (argument.find('\\') != std::string::npos) return true;
    if (argument.size() < 2 || argument[1] != ':') return false;
    char first = argument[0];
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

// DOS ends an argument at a space or control character; inside one they become "_".
static std::string Unbroken(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) <= 0x20) c = '_';
    }
    return out;
}

static bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

static bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

static std::string Joined(const std::vector<std::string>& parts, bool trailingBackslash) {
    std::string text;
    for (size_t i = 0; i < parts.size(); i++) text += (i ? "\\" : "") + parts[i];
    if (trailingBackslash && !parts.empty()) text += "\\";
    return text;
}

static std::string DosFormOf(const std::string& argument) {
    if (argument.empty()) return "";
    if (IsDosStyle(argument)) return Unbroken(argument);
    bool absolute = argument[0] == '/';
    std::vector<std::string> parts = PathComponents(argument);

    // The directories that exist are walked, each name turned into its DOS name
    // later; from the first component that does not exist, or from a pattern, the
    // rest is kept as typed. A file found last is given its DOS name.
    std::string directory = absolute ? "/" : CurrentLinuxDirectory();
    std::vector<std::string> rest;
    bool found = true;
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        if (!found) {
            rest.push_back(Unbroken(part));
        } else if (part == ".") {
            continue;
        } else if (part == "..") {
            directory = ParentPath(directory);  // "/.." is "/", as on Linux
        } else if (last && part.find_first_of("*?") != std::string::npos) {
            rest.push_back(Unbroken(part));
        } else if (!Exists(JoinPath(directory, part))) {
            found = false;
            rest.push_back(Unbroken(part));
        } else if (!IsDirectory(JoinPath(directory, part))) {
            found = last;
            rest.push_back(DosNameIn(directory, part));
        } else {
            directory = JoinPath(directory, part);
        }
    }
    // A path naming a directory means that directory, with or without its "/".
    bool trailingBackslash = rest.empty() || argument.back() == '/';

    std::vector<std::string> dosDirectory = DosComponentsOf(directory);
    std::vector<std::string> whole = dosDirectory;
    whole.insert(whole.end(), rest.begin(), rest.end());
    std::string absoluteForm = "C:\\" + Joined(whole, trailingBackslash);

    std::vector<std::string> here = PathComponents(CurrentLinuxDirectory());
    std::vector<std::string> there = PathComponents(directory);
    size_t common = 0;
    while (common < here.size() && common < there.size() && here[common] == there[common]) common++;
    std::vector<std::string> relative(here.size() - common, "..");
    relative.insert(relative.end(), dosDirectory.begin() + common, dosDirectory.end());
    relative.insert(relative.end(), rest.begin(), rest.end());
    std::string relativeForm = relative.empty() ? ".\\" : Joined(relative, trailingBackslash);

    const std::string& typed = absolute ? absoluteForm : relativeForm;
    const std::string& other = absolute ? relativeForm : absoluteForm;
    return typed.size() > LongestDosName && other.size() < typed.size() ? other : typed;
}

// ---- checking the argument ----

static bool IsPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

static std::string Refusal(const std::string& typed, const std::string& reason) {
    return "drift: " + typed + ": " + reason;
}

// A directory drift can list: readable and searchable. One on the way to what the
// path names is named in the reason.
static bool CheckDirectory(const std::string& typed, const std::string& path, std::string& error,
                           bool onTheWay = false) {
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS) == 0) return true;
    error = Refusal(typed, onTheWay ? path + ": " + strerror(errno) : strerror(errno));
    return false;
}

// An entry a path names: a directory (whether drift can list it is for the caller
// to check), or for the last component a regular file drift can read. FIFOs,
// sockets and devices are no pictures, and opening one could wait forever or never
// end.
static bool CheckEntry(const std::string& typed, const std::string& path, bool asDirectory, std::string& error,
                       bool& file, bool& directory) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        struct stat link;
        bool dangling = errno == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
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
    if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) return true;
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
    error = Refusal(typed, "too long for DOS: " + form + " has " + std::to_string(form.size()) +
                               " characters, DOS takes " + std::to_string(LongestDosName) + " (" +
                               std::to_string(LongestDosDirectory) + " for a directory)");
    return false;
}

static bool CheckArgument(const std::string& typed, std::string& error) {
    if (typed.empty()) {
        error = Refusal(typed, strerror(ENOENT));
        return false;
    }
    bool file = false;
    bool named = IsDosStyle(typed) ? CheckDosPath(typed, error, file) : CheckLinuxPath(typed, error, file);
    return named && CheckDosForm(typed, DosFormOf(typed), file, error);
}

HostCommandLine ReadHostCommandLine(int argc, char** argv) {
    HostCommandLine line = {HostRun, nullptr, "", false};
    std::vector<const char*> paths;
    bool options = true;
    for (int i = 1; i < argc; i++) {
        const char* word = argv[i];
        if (options && strcmp(word, "--") == 0) {
            options = false;
        } else if (options && word[0] == '-' && word[1] != 0) {
            if (strcmp(word, "--help") == 0 || strcmp(word, "-h") == 0) return {HostShowHelp, nullptr, "", false};
            if (strcmp(word, "--version") == 0) return {HostShowVersion, nullptr, "", false};
            if (strcmp(word, "--vga") == 0) {
                line.Vga = true;
                continue;
            }
            return {HostRefuse, nullptr, Refusal(word, "unknown option (drift --help lists the options)"), false};
        } else {
            paths.push_back(word);
        }
    }
    // An unquoted pattern that the shell expanded arrives as several names.
    if (paths.size() > 1) {
        return {HostRefuse, nullptr,
                "drift: " + std::to_string(paths.size()) +
                    " arguments: drift takes one file, pattern or directory (quote a pattern: drift '*.ans')",
                false};
    }
    if (paths.empty()) return line;
    if (!CheckArgument(paths[0], line.Error)) line.Request = HostRefuse;
    line.Argument = paths[0];
    return line;
}

// ---- the command tail ----

void StartHostFiles(const char* argument) {
    CommandTail.Length = 0;
    if (!argument) return;
    std::string form = DosFormOf(argument);
    if (form.empty()) return;
    AppendByte(CommandTail, ' ');
    AppendText(CommandTail, TextRef(reinterpret_cast<const uint8_t*>(form.data()),
                                    static_cast<uint8_t>(form.size() > 126 ? 126 : form.size())));
}

void DosCommandTail(BoundedText<127>& tail) { tail = CommandTail; }
