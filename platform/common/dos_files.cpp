// File and directory services over the provider's int 21h calls, with the pending
// I/O error: a failure replaces the pending code, success leaves it, only
// PendingIoError clears it.

#include "platform/dos_files.h"

#include "platform/machine.h"

DosSearchRecord SearchRecord;
uint8_t LastFindError;

static uint8_t PendingCode;

// A failure's code becomes the pending one, replacing any; 0 changes nothing.
static void PendIfFailed(uint8_t code) {
    if (code != 0) PendingCode = code;
}

uint8_t PendingIoError() {
    uint8_t code = PendingCode;
    PendingCode = 0;
    return code;
}

bool IoErrorPending() { return PendingCode != 0; }

// DOS takes names as ASCIIZ; paths and patterns are cut to 79 characters.
static void ToAsciiz(TextRef text, char (&asciiz)[80]) {
    uint8_t count = text.Length < 79 ? text.Length : 79;
    for (uint8_t i = 0; i < count; i++) asciiz[i] = static_cast<char>(text.Chars[i]);
    asciiz[count] = 0;
}

static uint8_t UpperCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

void GetCurrentDirectory(uint8_t drive, BoundedText<79>& path) {
    uint8_t letter = drive == 0 ? DosCurrentDrive() : drive - 1;
    path.Length = 0;
    AppendByte(path, static_cast<uint8_t>('A' + letter));
    AppendText(path, ":\\");
    char directory[64];
    if (DosGetDirectory(drive, directory) != 0) return;
    directory[63] = 0;
    for (uint8_t i = 0; directory[i] != 0; i++) AppendByte(path, static_cast<uint8_t>(directory[i]));
}

void ChangeDirectory(TextRef path) {
    if (path.Length == 0) return;
    if (path.Length >= 2 && path.Chars[1] == ':') {
        uint8_t drive = static_cast<uint8_t>(UpperCase(path.Chars[0]) - 'A');
        DosSelectDrive(drive);
        if (DosCurrentDrive() != drive) {
            PendIfFailed(DosInvalidDrive);
            return;
        }
        if (path.Length == 2) return;
    }
    char asciiz[80];
    ToAsciiz(path, asciiz);
    PendIfFailed(DosChangeDirectory(asciiz));
}

void FindFirstMatch(TextRef pattern, uint8_t mask) {
    char asciiz[80];
    ToAsciiz(pattern, asciiz);
    LastFindError = DosFindFirst(asciiz, mask, SearchRecord);
}

void FindNextMatch() { LastFindError = DosFindNext(SearchRecord); }

void MatchName(BoundedText<12>& name) {
    name.Length = 0;
    for (uint8_t i = 0; i < 12 && SearchRecord.Name[i] != 0; i++) {
        AppendByte(name, static_cast<uint8_t>(SearchRecord.Name[i]));
    }
}

bool MatchLongName(BoundedText<255>& name) { return DosMatchLongName(SearchRecord, name); }

bool MatchOwnName(BoundedText<255>& name) { return DosMatchOwnName(SearchRecord, name); }

bool DiskFailureText(BoundedText<80>& text) { return DosFailureText(text); }

void GetLongCurrentDirectory(BoundedText<255>& path) {
    if (DosLongCurrentDirectory(path)) return;
    BoundedText<79> dos;
    GetCurrentDirectory(0, dos);
    AssignText(path, dos);
}

int32_t DriveCapacity(uint8_t drive) { return DosDriveCapacity(drive); }

FileHandle OpenFile(TextRef name, FileAccess access) {
    char asciiz[80];
    ToAsciiz(name, asciiz);
    uint16_t handle = NoFile;
    uint8_t code = DosOpen(asciiz, static_cast<uint8_t>(access), handle);
    if (code != 0) {
        PendIfFailed(code);
        return NoFile;
    }
    return handle;
}

uint16_t ReadBytes(FileHandle file, uint8_t* buffer, uint16_t count, ShortRead rule) {
    if (file == NoFile) {
        PendIfFailed(DosFileNotOpen);
        return 0;
    }
    uint16_t done = 0;
    uint8_t code = DosRead(file, buffer, count, done);
    if (code != 0) {
        PendIfFailed(code);
        return 0;
    }
    if (rule == ShortRead::IsError && done < count) PendIfFailed(DosShortRead);
    return done;
}

void SeekTo(FileHandle file, uint32_t position) {
    if (file == NoFile) {
        PendIfFailed(DosFileNotOpen);
        return;
    }
    uint32_t reached;
    PendIfFailed(DosSeek(file, static_cast<int32_t>(position), 0, reached));
}

uint32_t FileLength(FileHandle file) {
    if (file == NoFile) {
        PendIfFailed(DosFileNotOpen);
        return 0;
    }
    uint32_t here, length, back;
    uint8_t code = DosSeek(file, 0, 1, here);
    if (code == 0) code = DosSeek(file, 0, 2, length);
    if (code == 0) code = DosSeek(file, static_cast<int32_t>(here), 0, back);
    if (code != 0) {
        PendIfFailed(code);
        return 0;
    }
    return length;
}

void CloseFile(FileHandle file) {
    if (file == NoFile) {
        PendIfFailed(DosFileNotOpen);
        return;
    }
    PendIfFailed(DosClose(file));
}
