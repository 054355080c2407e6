// DOS file and directory services (int 21h) as the system relies on them, and the
// pending I/O error they share.
//
// Pending I/O error: a failing ChangeDirectory, OpenFile, ReadBytes, SeekTo,
// FileLength or CloseFile replaces the pending code with its own; success leaves
// the pending code alone; only PendingIoError returns it and clears it. While a
// code is pending, console text output writes nothing.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

// DOS error codes: those the system meets, and those the machines' disks give
// as DOS does, which the system only passes on.
const uint8_t DosInvalidFunction = 1;
const uint8_t DosFileNotFound = 2;
const uint8_t DosPathNotFound = 3;
const uint8_t DosTooManyOpenFiles = 4;
const uint8_t DosAccessDenied = 5;
const uint8_t DosInvalidHandle = 6;
const uint8_t DosInvalidAccess = 12;
const uint8_t DosInvalidDrive = 15;
const uint8_t DosNoMoreFiles = 18;
const uint8_t DosSeekError = 25;
const uint8_t DosFailedOnCriticalError = 83;  // the call failed because int 24h answered "fail"
const uint8_t DosShortRead = 100;             // ReadBytes: fewer bytes than asked, where that is an error
const uint8_t DosFileNotOpen = 103;           // an operation on NoFile
// A critical error (int 24h) fails the call with 150 + the critical-error number.
const uint8_t DosCriticalErrorBase = 150;
const uint8_t DosDriveNotReady = DosCriticalErrorBase + 0x02;
const uint8_t DosReadFault = DosCriticalErrorBase + 0x0B;

// Attribute bits of a directory entry.
const uint8_t AttrReadOnly = 0x01;
const uint8_t AttrHidden = 0x02;
const uint8_t AttrSystem = 0x04;
const uint8_t AttrVolumeLabel = 0x08;
const uint8_t AttrDirectory = 0x10;
const uint8_t AttrArchive = 0x20;

// The attribute masks of the system's searches.
const uint8_t FileSearchMask = AttrReadOnly;        // ordinary and read-only files
const uint8_t DirectorySearchMask = AttrDirectory;  // directories too

// DOS's find data (the DTA of find first / find next): 21 bytes DOS keeps between
// steps, then attribute, time, date, size and the name as ASCIIZ (at most 12
// characters, an upper-case 8.3 name without a path).
struct DosSearchRecord {
    uint8_t Reserved[21];
    uint8_t Attribute;
    uint16_t Time;
    uint16_t Date;
    uint32_t Size;
    char Name[13];
} __attribute__((packed));

extern DosSearchRecord SearchRecord;
// The name of the latest match, from SearchRecord.
void MatchName(BoundedText<12>& name);
// The long name of the latest match where the disk keeps one beside its 8.3 name;
// false (the 8.3 name is all) elsewhere. CP437 text as the list shows it.
bool MatchLongName(BoundedText<255>& name);
// The long name of the latest match in the disk's own encoding (UTF-8 on Linux),
// for a display that can show it as it is, where it is not plain ASCII; false
// (nothing written) elsewhere.
bool MatchOwnName(BoundedText<255>& name);
// The current directory by its long names, as MatchLongName gives them; on a disk
// without long names, GetCurrentDirectory's "C:\PATH".
void GetLongCurrentDirectory(BoundedText<255>& path);
// After every search step: 0 a match (in SearchRecord), 18 no more, else DOS's code.
extern uint8_t LastFindError;

// "C:\PATH\TO" for drive 0 (current), 1 (A:), 2 (B:)...: the upper-case drive
// letter, ":\" and DOS's path; only those three characters when DOS fails.
void GetCurrentDirectory(uint8_t drive, BoundedText<79>& path);

// Empty text: nothing. When the second character is ":", that drive is selected
// (case ignored); when it is not then the current drive, code 15 is left pending
// and nothing more happens; a text of two characters is then done; a longer one
// goes to DOS's change-directory whole. Any other text goes to DOS's
// change-directory. DOS's failure code stays pending; a selected drive stays.
void ChangeDirectory(TextRef path);

// Starts a search for the first 79 characters of pattern (which may hold a drive
// and directory). Hidden, system and directory entries match only when their bit
// is in mask: 10h gives directories and ordinary files, 01h ordinary and read-only
// files. Sets LastFindError; never touches the pending I/O error.
void FindFirstMatch(TextRef pattern, uint8_t mask);
// The next match of the latest search.
void FindNextMatch();

// Bytes per sector x sectors per cluster x clusters of drive n (0 current, 1 A:),
// or -1 for a drive DOS refuses (invalid, or not ready).
int32_t DriveCapacity(uint8_t drive);

typedef uint16_t FileHandle;
const FileHandle NoFile = 0xFFFF;

// The access mode of int 21h function 3Dh, in AL.
enum class FileAccess : uint8_t {
    ReadOnly = 0,
    ReadWrite = 2,
};

// Opens the first 79 characters of name. On failure DOS's code (2, 3, 4, 5) is left
// pending and NoFile is returned.
FileHandle OpenFile(TextRef name, FileAccess access);

// What ReadBytes makes of fewer bytes than asked.
enum class ShortRead : uint8_t {
    Counted,  // no error: the caller goes by the count it gets back
    IsError,  // the caller needs every byte it asked for: 100 is left pending
};
// Up to count bytes into buffer; gives the number read, 0 at the end.
uint16_t ReadBytes(FileHandle file, uint8_t* buffer, uint16_t count, ShortRead rule);
// Position in bytes from the start of the file.
void SeekTo(FileHandle file, uint32_t position);
// Length in bytes; the position is left where it was.
uint32_t FileLength(FileHandle file);
// 103 pending when the file is not open.
void CloseFile(FileHandle file);

// Why the latest OpenFile or ChangeDirectory failed, where the disk can say more
// than DOS's code (an archive's member it cannot read, a damaged archive): one
// line of CP437 text, "encrypted, which drift does not read". False, and nothing
// written, when it cannot, or when that call did not fail.
bool DiskFailureText(BoundedText<80>& text);

// The pending code (0: none); clears it.
uint8_t PendingIoError();
// Clears the pending code without looking at it.
inline void DiscardPendingIoError() { PendingIoError(); }
// True while a code is pending; clears nothing.
bool IoErrorPending();
