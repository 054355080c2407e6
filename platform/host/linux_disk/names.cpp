// Linux names as DOS shows them, and what DOS sees of an entry. A Linux directory
// may hold long names, names in mixed case (and twins that differ only in case),
// characters DOS forbids and UTF-8; DOS names are upper-case 8.3 names of CP437
// characters, so every other name gets an alias of the form BASE~N.EXT. Aliases
// are made afresh from the sorted real names each time a directory is listed, so
// they are the same whenever the directory holds the same names.

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/dos_files.h"
#include "platform/emulated/dos_names.h"
#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/linux_disk.h"
#include "platform/vga_text/cp437.h"

// ---- characters ----

static bool IsAscii(const std::string& name) {
    for (unsigned char c : name) {
        if (c >= 0x80) return false;
    }
    return true;
}

static std::string UpperAscii(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

// DOS's upper-case table for CP437 80h-A5h (country 001): letters with an upper
// case of their own in CP437 take it, the others lose their accent.
static const uint8_t Cp437Upper[0x26] = {
    0x80, 0x9A, 0x90, 'A',  0x8E, 'A',  0x8F, 0x80,  // 80h: Ç ü é â ä à å ç
    'E',  'E',  'E',  'I',  'I',  'I',  0x8E, 0x8F,  // 88h: ê ë è ï î ì Ä Å
    0x90, 0x92, 0x92, 'O',  0x99, 'O',  'U',  'U',   // 90h: É æ Æ ô ö ò û ù
    'Y',  0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98h: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    'A',  'I',  'O',  'U',  0xA5, 0xA5,              // A0h: á í ó ú ñ Ñ
};

// The CP437 byte (80h-FFh) that shows code point, or 0 when CP437 has none.
static uint8_t Cp437Of(uint32_t codePoint) {
    for (int byte = 0x80; byte < 0x100; byte++) {
        if (Cp437ToUnicode[byte] == codePoint) return static_cast<uint8_t>(byte);
    }
    return 0;
}

// One UTF-8 sequence from name at i; 0xFFFD for a malformed one. Advances i.
static uint32_t NextCodePoint(const std::string& name, size_t& i) {
    unsigned char lead = static_cast<unsigned char>(name[i++]);
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead >= 0xF8) return 0xFFFD;
    uint32_t codePoint = lead & (0x3F >> more);
    for (int k = 0; k < more; k++) {
        if (i >= name.size() || (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) return 0xFFFD;
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(name[i++]) & 0x3F);
    }
    return codePoint;
}

std::string ShownName(const std::string& realName) {
    std::string shown;
    for (size_t i = 0; i < realName.size();) {
        uint32_t c = NextCodePoint(realName, i);
        uint8_t byte = c < 0x20 || c == 0x7F ? 0 : c < 0x80 ? static_cast<uint8_t>(c) : Cp437Of(c);
        shown += static_cast<char>(byte != 0 ? byte : NameStandIn);
    }
    return shown;
}

// The first characters of part (at most limit) as alias characters: spaces and
// dots dropped, ASCII upper-cased, characters DOS forbids in names turned into
// "_", other characters in CP437 upper case where CP437 has them, else "_".
static std::string AliasCharacters(const std::string& part, size_t limit) {
    std::string out;
    for (size_t i = 0; i < part.size() && out.size() < limit;) {
        uint32_t c = NextCodePoint(part, i);
        if (c == ' ' || c == '.') continue;
        if (c < 0x80) {
            char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
            char probe[2] = {upper, 0};
            out += (c > 0x20 && c != 0x7F && IsShortName(probe)) ? upper : '_';
            continue;
        }
        uint8_t byte = Cp437Of(c);
        if (byte >= 0x80 && byte <= 0xA5) byte = Cp437Upper[byte - 0x80];
        out += byte != 0 ? static_cast<char>(byte) : '_';
    }
    return out;
}

// The parts of the alias BASE~N.EXT of a name that is no valid 8.3 name: BASE is
// the start of the name before its last dot (leading dots aside), as much as an
// alias ever holds (6), and EXT the first 3 characters after that dot.
static void AliasParts(const std::string& realName, std::string& base, std::string& extension) {
    size_t start = realName.find_first_not_of('.');
    std::string name = start == std::string::npos ? std::string() : realName.substr(start);
    size_t dot = name.rfind('.');
    base = AliasCharacters(dot == std::string::npos ? name : name.substr(0, dot), 6);
    extension = dot == std::string::npos ? std::string() : AliasCharacters(name.substr(dot + 1), 3);
    if (base.empty()) base = "_";
}

// The n-th alias: as much of BASE as leaves room for "~N" in 8 characters.
static std::string AliasOf(const std::string& base, const std::string& extension, unsigned n) {
    std::string tail = "~" + std::to_string(n);
    std::string alias = base.substr(0, 8 - tail.size()) + tail;
    if (!extension.empty()) alias += "." + extension;
    return alias;
}

// A name DOS can show as it stands, once upper-cased.
static bool ShortOnceUpperCased(const std::string& name) {
    return IsAscii(name) && IsShortName(UpperAscii(name).c_str());
}

// Gives every real name its DOS name: the real 8.3 names first, then upper-cased
// names, then aliases, each pass in sorted order, so that an alias never takes a
// name a real entry could hold.
static void NameEntries(std::vector<HostEntry>& entries) {
    std::set<std::string> taken;
    for (HostEntry& entry : entries) {
        if (IsAscii(entry.RealName) && IsShortName(entry.RealName.c_str())) {
            entry.DosName = entry.RealName;
            taken.insert(entry.DosName);
        }
    }
    for (HostEntry& entry : entries) {
        if (!entry.DosName.empty() || !ShortOnceUpperCased(entry.RealName)) continue;
        std::string upper = UpperAscii(entry.RealName);
        if (taken.insert(upper).second) entry.DosName = upper;
    }
    // Names of the same BASE and EXT try the same aliases. Every N below the one
    // such a name last took is taken, so the next one's search goes on from there.
    std::map<std::string, unsigned> nextTry;
    for (HostEntry& entry : entries) {
        if (!entry.DosName.empty()) continue;
        std::string base, extension;
        AliasParts(entry.RealName, base, extension);
        unsigned& n = nextTry.emplace(base + "." + extension, 1).first->second;
        for (;; n++) {
            std::string alias = AliasOf(base, extension, n);
            if (taken.insert(alias).second) {
                entry.DosName = alias;
                break;
            }
        }
    }
}

// A search position is 16 bits wide, so that is as far as a listing goes.
const size_t MostEntries = 65535;

bool ListDirectory(const std::string& directory, std::vector<HostEntry>& entries) {
    entries.clear();
    std::vector<std::string> names;
    if (InArchive(directory)) {
        if (!ListArchiveDirectory(directory, names)) return false;
    } else {
        DIR* stream = opendir(ReachablePath(directory).c_str());
        if (!stream) return false;
        while (dirent* entry = readdir(stream)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(stream);
    }
    std::sort(names.begin(), names.end());
    if (directory != "/") {
        entries.push_back(HostEntry{".", "."});
        entries.push_back(HostEntry{"..", ".."});
    }
    size_t dots = entries.size();
    for (const std::string& name : names) {
        if (entries.size() >= MostEntries) break;
        entries.push_back(HostEntry{name, ""});
    }
    std::vector<HostEntry> named(entries.begin() + dots, entries.end());
    NameEntries(named);
    std::copy(named.begin(), named.end(), entries.begin() + dots);
    return true;
}

std::string DosNameIn(const std::string& directory, const std::string& realName) {
    std::vector<HostEntry> entries;
    if (ListDirectory(directory, entries)) {
        for (const HostEntry& entry : entries) {
            if (entry.RealName == realName) return entry.DosName;
        }
    }
    std::vector<HostEntry> alone{HostEntry{realName, ""}};
    NameEntries(alone);
    return alone[0].DosName;
}

static bool Exists(const std::string& path) {
    struct stat info;
    return lstat(ReachablePath(path).c_str(), &info) == 0;
}

static std::string LowerAscii(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

// A DOS name without "~" is no alias, so only an entry whose upper-cased name it
// is can hold it: the entry of exactly that name, else the first in byte order of
// its case twins. One pass over the directory finds it without naming the rest.
static bool FindByUpperCase(DIR* stream, const char* stored, std::string& realName) {
    if (!IsShortName(stored)) return false;
    bool found = false;
    while (dirent* entry = readdir(stream)) {
        std::string name = entry->d_name;
        if (name == stored) {
            realName = name;
            return true;
        }
        if (IsAscii(name) && UpperAscii(name) == stored && (!found || name < realName)) {
            realName = name;
            found = true;
        }
    }
    return found;
}

// The listing of a directory that has not changed for a while, kept from the last
// time it was asked for: the browser opens the files of one directory by their
// aliases one after the other, and each would list it again. A directory changed
// in the last seconds is listed afresh, since its time of change may not yet tell
// a later change from this one.
const time_t SettledSeconds = 2;

static struct {
    std::string Directory;
    dev_t Device;
    ino_t Inode;
    struct timespec Changed;
    std::vector<HostEntry> Entries;
} Settled;

static const std::vector<HostEntry>* SettledListing(const std::string& directory) {
    struct stat status;
    if (stat(directory.c_str(), &status) != 0) return nullptr;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - status.st_mtim.tv_sec < SettledSeconds) return nullptr;
    if (Settled.Directory == directory && Settled.Device == status.st_dev && Settled.Inode == status.st_ino &&
        Settled.Changed.tv_sec == status.st_mtim.tv_sec && Settled.Changed.tv_nsec == status.st_mtim.tv_nsec)
        return &Settled.Entries;
    if (!ListDirectory(directory, Settled.Entries)) {
        Settled.Directory.clear();
        return nullptr;
    }
    Settled.Directory = directory;
    Settled.Device = status.st_dev;
    Settled.Inode = status.st_ino;
    Settled.Changed = status.st_mtim;
    return &Settled.Entries;
}

bool FindRealName(const std::string& directory, const std::string& component, std::string& realName) {
    char stored[13];
    ToStoredName(component.c_str(), stored);
    if (stored[0] == 0 || strcmp(stored, ".") == 0 || strcmp(stored, "..") == 0) return false;
    if (InArchive(directory)) {
        // An archive's folder is listed from memory: its DOS names are the listing's.
        std::vector<HostEntry> entries;
        if (!ListDirectory(directory, entries)) return false;
        for (const HostEntry& entry : entries) {
            if (entry.DosName == stored && entry.RealName != "." && entry.RealName != "..") {
                realName = entry.RealName;
                return true;
            }
        }
        return false;
    }
    if (!strchr(stored, '~')) {
        if (DIR* stream = opendir(ReachablePath(directory).c_str())) {
            bool found = FindByUpperCase(stream, stored, realName);
            closedir(stream);
            return found;
        }
    } else {
        const std::vector<HostEntry>* listed = SettledListing(directory);
        std::vector<HostEntry> entries;
        if (listed || ListDirectory(directory, entries)) {
            for (const HostEntry& entry : listed ? *listed : entries) {
                if (entry.DosName == stored && entry.RealName != "." && entry.RealName != "..") {
                    realName = entry.RealName;
                    return true;
                }
            }
            return false;
        }
    }
    // A directory that may be passed through but not read: the name as given, or
    // in lower case, is all there is to try.
    for (const std::string& candidate : {component, LowerAscii(component), std::string(stored), LowerAscii(stored)}) {
        if (candidate.find('/') == std::string::npos && Exists(JoinPath(directory, candidate))) {
            realName = candidate;
            return true;
        }
    }
    return false;
}

// ---- entries ----

void PackDosTime(time_t when, uint16_t& time, uint16_t& date) {
    struct tm local;
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    int year = local.tm_year - 80;
    if (year > 127) {
        time = (23 << 11) | (59 << 5) | 29;
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

bool InspectEntry(const std::string& directory, const std::string& realName, HostEntryInfo& info) {
    if (InArchive(directory)) return InspectArchiveEntry(directory, realName, info);
    std::string path = ReachablePath(JoinPath(directory, realName));
    struct stat status;
    info = HostEntryInfo{};
    if (stat(path.c_str(), &status) != 0) {
        if (lstat(path.c_str(), &status) != 0) return false;
        info.Attribute = AttrSystem;  // a link to nothing
    } else if (S_ISDIR(status.st_mode)) {
        info.Attribute = AttrDirectory;
    } else if (S_ISREG(status.st_mode)) {
        bool writable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 && (status.st_mode & 0222) != 0;
        info.Attribute = writable ? 0 : AttrReadOnly;
        info.Size = status.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(status.st_size);
        // An archive is a folder of its members.
        if (IsArchiveFile(JoinPath(directory, realName))) info = HostEntryInfo{AttrDirectory, 0, 0, 0};
    } else {
        info.Attribute = AttrSystem;
    }
    if (realName[0] == '.' && realName != "." && realName != "..") info.Attribute |= AttrHidden;
    PackDosTime(status.st_mtime, info.Time, info.Date);
    return true;
}
