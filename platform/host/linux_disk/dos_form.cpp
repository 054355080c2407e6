// The Linux program's one argument in DOS's form. A Linux path as a Linux user
// types it ("~/art", "pics/*.ans", "/srv/art/x.ans", "../dir/"), or a DOS one
// ("ART\", "C:\ART\*.ANS"), becomes the DOS command tail, so that the system's
// single-file test, its mask and its directory change work on it as on DOS.

#include "platform/host/linux_disk/dos_form.h"

#include <sys/stat.h>

#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/linux_disk.h"
#include "platform/command_line.h"
#include "platform/machine.h"

static BoundedText<127> CommandTail;

bool IsDosStyle(const std::string& argument) {
    if (argument.find('\\') != std::string::npos) return true;
    if (argument.size() < 2 || argument[1] != ':') return false;
    char first = argument[0];
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

std::string Unbroken(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) <= 0x20) c = '_';
    }
    return out;
}

static bool IsDirectory(const std::string& path) { return IsLinuxDirectory(path); }

static bool Exists(const std::string& path) {
    if (InArchive(path)) {
        HostEntryInfo info;
        return IsArchiveDirectory(path) ||
               InspectArchiveEntry(ParentPath(path), path.substr(path.rfind('/') + 1), info);
    }
    struct stat info;
    return lstat(ReachablePath(path).c_str(), &info) == 0;
}

static std::string Joined(const std::vector<std::string>& parts, bool trailingBackslash) {
    std::string text;
    for (size_t i = 0; i < parts.size(); i++) text += (i ? "\\" : "") + parts[i];
    if (trailingBackslash && !parts.empty()) text += "\\";
    return text;
}

std::string DosFormOf(const std::string& argument) {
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

// The files of a command line of several, in DOS's form, with the names shown.
static std::vector<std::pair<std::string, std::string>> Pictures;

void StartHostPictures(const std::vector<std::string>& paths) {
    Pictures.clear();
    for (const std::string& path : paths) {
        size_t slash = path.find_last_of("/\\");
        Pictures.emplace_back(DosFormOf(path), slash == std::string::npos ? path : path.substr(slash + 1));
    }
}

uint16_t ListedPictureCount() { return static_cast<uint16_t>(Pictures.size()); }

void ListedPicture(uint16_t i, BoundedText<255>& path, BoundedText<64>& shown) {
    path.Length = 0;
    shown.Length = 0;
    if (i >= Pictures.size()) return;
    const std::string& p = Pictures[i].first;
    const std::string& n = Pictures[i].second;
    AssignText(path, TextRef(reinterpret_cast<const uint8_t*>(p.data()),
                             static_cast<uint8_t>(p.size() > 255 ? 255 : p.size())));
    AssignText(shown, TextRef(reinterpret_cast<const uint8_t*>(n.data()),
                              static_cast<uint8_t>(n.size() > 255 ? 255 : n.size())));
}
