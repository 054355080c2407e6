// The Linux file system as drive C: of a DOS disk, shared by the parts of the
// Linux program's file services: names as DOS shows them (upper-case 8.3 names and
// aliases), what DOS sees of an entry, and DOS paths resolved to Linux paths and
// back. Linux paths here are absolute and plain: "/" or "/home/me/art", no
// trailing "/", no "." or ".." components.
#pragma once

#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

// ---- names (names.cpp) ----

struct HostEntry {
    std::string RealName;  // the Linux name, "Long Name.ansi"
    std::string DosName;   // as DOS shows it, "LONGNA~1.ANS"
};

// The entries of a directory in the order a search returns them: "." and ".."
// first below the root, then the real names sorted bytewise. Each has a DOS name
// unique in the directory: a name that is a valid 8.3 name in upper case keeps it;
// else the upper-cased name when that is a valid 8.3 name no other entry holds;
// else the first free alias BASE~N.EXT. False when the directory cannot be read.
bool ListDirectory(const std::string& directory, std::vector<HostEntry>& entries);

// The DOS name of one entry of directory. When the directory cannot be listed the
// name is made from the entry alone, as if it had no neighbours.
std::string DosNameIn(const std::string& directory, const std::string& realName);

// The real name of the entry of directory that a DOS name component means: the
// component is cut to 8.3 and upper-cased as DOS stores it, then matched against
// the DOS names of the listing. Not for "." and "..".
bool FindRealName(const std::string& directory, const std::string& component, std::string& realName);

// A real name as the browser shows it: CP437 text, each character CP437 has as
// its byte, every other one (and every control character) as NameStandIn.
const uint8_t NameStandIn = 0xA8;  // an inverted question mark
std::string ShownName(const std::string& realName);

// ---- entries (names.cpp) ----

struct HostEntryInfo {
    uint8_t Attribute;  // AttrDirectory, AttrReadOnly, AttrHidden, AttrSystem
    uint32_t Size;      // 0 for directories; clamped to 32 bits
    uint16_t Time;      // DOS packed time and date of the last change
    uint16_t Date;
};

// What DOS sees of an entry: directories 10h; a regular file is read-only when the
// user cannot write it or its permission bits let nobody write it; names
// beginning with "." (but "." and "..") are hidden; everything that is neither a
// directory nor a regular file (FIFOs, sockets, devices, dangling links) is a
// system entry. Links are followed. False when the entry is gone.
bool InspectEntry(const std::string& directory, const std::string& realName, HostEntryInfo& info);
// A time as DOS packs it (hours, minutes, seconds / 2) and the date (years since
// 1980, month, day): times before 1980 are its first second, after 2107 its last.
void PackDosTime(time_t when, uint16_t& time, uint16_t& date);

// ---- paths (paths.cpp) ----

std::string JoinPath(const std::string& directory, const std::string& name);
// Whether path names a directory, through any links.
bool IsLinuxDirectory(const std::string& path);
std::string ParentPath(const std::string& path);
std::vector<std::string> PathComponents(const std::string& path);

// The current directory of C:, the process's own, as a Linux path. DOS's changes
// of directory are followed logically (so ".." after entering a link comes back
// through it); a change made behind DOS's back is found by comparing with ".".
const std::string& CurrentLinuxDirectory();
// chdir, and the new current directory on success; false with errno set.
bool EnterLinuxDirectory(const std::string& path);
// The path as the system calls take it: itself, or where it is PATH_MAX bytes or
// longer (in a deep current directory), the way there from the current directory
// when that is shorter. Every Linux path given to the system goes through it.
std::string ReachablePath(const std::string& path);

// A DOS path as DOS takes it: an optional drive (only C:), then from the root ("\")
// or from the current directory, "\" or "/" between components. Every component
// but the last must name a directory; the last is handed back raw (empty after a
// trailing "\"). Gives 0, 15 (a drive other than C:) or 3 (path not found).
uint8_t ResolveDosParent(const char* dosPath, std::string& directory, std::string& last);

// A Linux path as typed, each component that names nothing as it stands replaced
// by the entry of its directory whose name is the same but for ASCII case (the
// first in byte order of several), as DOS finds a file whatever the case it is
// typed in. Patterns, "." and ".." stay; so does a component nothing matches.
std::string CaseInsensitivePath(const std::string& typed);

// The DOS names of the components of a Linux path, "HOME", "ME", "ART".
std::vector<std::string> DosComponentsOf(const std::string& path);
