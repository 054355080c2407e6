// Archives as folders of the Linux disk: a ZIP, LHA, RAR, 7z or tar file (and
// their compressions) is a directory whose entries are its members, read through
// libarchive, which is loaded only when an archive is first opened. An archive's
// path goes on as a Linux path does: "/home/me/PACK.ZIP/ART/TIDES.ANS"; an archive
// among the members of another is a folder too, up to MostArchiveDepth deep. A
// member is opened by reading it whole into memory (at most FullCanvasByteLimit
// bytes of it); nothing is ever written to the disk.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/host/linux_disk/linux_disk.h"

// Archives within archives are folders to this depth (the outermost is 1); one
// deeper is listed as a file.
const int MostArchiveDepth = 4;
// The most members an archive's listing reads; the rest are left out, as the
// browser leaves out entries of a folder past its bound.
const size_t MostArchiveMembers = 10000;
// An archive inside another is read into memory to be listed: at most this much.
const size_t MostNestedArchiveBytes = 64UL << 20;

// Whether a file of the disk (a regular file, by its name's ending and its first
// bytes) is an archive drift opens as a folder.
bool IsArchiveFile(const std::string& path);

// Whether path is an archive or lies inside one: then the functions below, not
// the Linux file system, answer for it. Decided by the names alone as far as they
// can: only a component ending as an archive's name does is looked at on disk.
bool InArchive(const std::string& path);

// The directory of the disk that holds the outermost archive of path.
std::string DiskDirectoryOf(const std::string& path);

// The names in a directory of an archive (the archive itself or a folder in it),
// without "." and "..". False when path is no such directory or the archive
// cannot be read; ArchiveFailure then says why.
bool ListArchiveDirectory(const std::string& path, std::vector<std::string>& names);

// What DOS sees of an entry of a directory in an archive: a folder (a folder of
// the archive, or an archive among its members) or a read-only file with the
// member's stated size and time. False when there is no such entry.
bool InspectArchiveEntry(const std::string& directory, const std::string& name, HostEntryInfo& info);

// Whether path is a directory of an archive.
bool IsArchiveDirectory(const std::string& path);

// The member at path read into an anonymous memory file: 0 and its descriptor
// (read-only use, the caller closes it), or DOS's code: file not found, or the
// read fault when the member cannot be read (an unsupported method, encrypted,
// damaged), with ArchiveFailure saying why.
uint8_t OpenArchiveMember(const std::string& path, int& descriptor);

// Every file of an archive, the files of its folders and of the archives in it
// too, by their paths inside it in byte order of each folder ("ART/TIDES.ANS").
// False when the archive cannot be read. archive is an absolute path.
bool ListArchiveFiles(const std::string& archive, std::vector<std::string>& files);

// The last failure of an archive, one line: "PACK.ZIP: ...", and the same without
// the name ("a damaged archive: no member can be read"); forgotten on request, so
// that a caller can tell a failure of its own call from an older one.
const std::string& ArchiveFailure();
const std::string& ArchiveFailureReason();
void ForgetArchiveFailure();

// The archive holding the member at path (the innermost, where archives nest) and
// the place of the member's header in it: members read in the order of their
// places are read in one pass over their archive. False for no such member.
bool MemberPlace(const std::string& path, std::string& archive, size_t& place);
