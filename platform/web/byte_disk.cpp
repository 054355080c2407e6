// The web page's disk: the int 21h half of machine.h over one file held in memory.

#include "platform/web/byte_disk.h"

#include <string.h>

#include "platform/emulated/dos_disk.h"
#include "platform/emulated/dos_names.h"
#include "platform/command_line.h"
#include "platform/machine.h"

struct HeldFile {
    uint32_t Position;
};

static struct {
    const uint8_t* Bytes;
    uint32_t Length;
    char Name[13];  // "PICTURE", a dot and up to three characters
    HandleTable<HeldFile> Handles;
} Disk;

const char* HeldPictureName() { return Disk.Name; }

static bool NameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void HoldPictureBytes(const uint8_t* bytes, uint32_t length, const char* extension) {
    Disk.Bytes = bytes;
    Disk.Length = length;
    strcpy(Disk.Name, "PICTURE");
    char kept[4] = {};
    int count = 0;
    for (const char* c = extension; c && *c && count < 3; c++) {
        char upper = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 32) : *c;
        if (NameCharacter(upper)) kept[count++] = upper;
    }
    if (count) {
        strcat(Disk.Name, ".");
        strcat(Disk.Name, kept);
    }
    Disk.Handles.CloseAll();
}

// The part of a name after C: and the root's backslash; null when it names
// another drive or a directory.
static const char* InRoot(const char* name) {
    if (name[0] && name[1] == ':') {
        if (name[0] != 'C' && name[0] != 'c') return nullptr;
        name += 2;
    }
    if (name[0] == '\\') name++;
    return strchr(name, '\\') ? nullptr : name;
}

// The file's name as DOS may spell it: bare, or from the root of C:.
static bool NamesTheFile(const char* name) {
    name = InRoot(name);
    if (!name) return false;
    char wanted[11], held[11];
    ToFieldForm(name, wanted);
    ToFieldForm(Disk.Name, held);
    return memcmp(wanted, held, sizeof held) == 0;
}

uint8_t DosOpen(const char* name, uint8_t, uint16_t& handle) {
    if (!Disk.Bytes || !NamesTheFile(name)) return DosFileNotFound;
    return Disk.Handles.Open(HeldFile{0}, handle);
}

uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    HeldFile* file = Disk.Handles.Find(handle);
    if (!file) return DosInvalidHandle;
    uint32_t left = file->Position < Disk.Length ? Disk.Length - file->Position : 0;
    done = static_cast<uint16_t>(count < left ? count : left);
    memcpy(buffer, Disk.Bytes + file->Position, done);
    file->Position += done;
    return 0;
}

uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
    HeldFile* file = Disk.Handles.Find(handle);
    if (!file) return DosInvalidHandle;
    uint8_t code = SeekPosition(file->Position, Disk.Length, offset, origin);
    position = file->Position;
    return code;
}

uint8_t DosClose(uint16_t handle) { return Disk.Handles.Close(handle); }

// A search finds the file where the pattern's last part matches its name, once.
struct HeldSearch {
    bool Done;
};

uint8_t DosFindFirst(const char* pattern, uint8_t, DosSearchRecord& record) {
    memset(record.Reserved, 0, sizeof record.Reserved);
    KeepSearchState(record, HeldSearch{true});
    const char* last = InRoot(pattern);
    if (!last) return DosPathNotFound;
    if (!Disk.Bytes || !MatchesPattern(Disk.Name, last)) return DosNoMoreFiles;
    FillMatch(record, Disk.Name, AttrArchive, 0, 0, Disk.Length);
    return 0;
}

uint8_t DosFindNext(DosSearchRecord&) { return DosNoMoreFiles; }

uint8_t DosCurrentDrive() { return 2; }
void DosSelectDrive(uint8_t) {}
uint8_t DosGetDirectory(uint8_t, char path[64]) {
    path[0] = 0;
    return 0;
}
uint8_t DosChangeDirectory(const char* path) { return path[0] == 0 || strcmp(path, "\\") == 0 ? 0 : DosPathNotFound; }
int32_t DosDriveCapacity(uint8_t drive) { return drive == 0 || drive == 3 ? 32768L * 1024 : -1; }

// The file's names are DOS's own.
bool DosFailureText(BoundedText<80>&) { return false; }
bool DosMatchOwnName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosMatchLongName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosLongCurrentDirectory(BoundedText<255>&) { return false; }

// The page shows the one file handed in.
uint16_t ListedPictureCount() { return 0; }
void ListedPicture(uint16_t, BoundedText<255>& path, BoundedText<64>& shown) {
    path.Length = 0;
    shown.Length = 0;
}

void DosCommandTail(BoundedText<127>& tail) {
    tail.Length = 0;
    if (!Disk.Bytes) return;
    AppendText(tail, " ");
    AppendText(tail, Disk.Name);
}
