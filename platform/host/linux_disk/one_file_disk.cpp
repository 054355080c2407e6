// The one-file disk. Drive C: is current, its root directory lists nothing and
// cannot be left, and every open of PictureName reads the one file from its start,
// each handle at its own position.

#include "platform/host/linux_disk/one_file_disk.h"

#include <string.h>

#include "platform/host/linux_disk/linux_file.h"
#include "platform/command_line.h"
#include "platform/machine.h"

// Answers the DOS file calls from a single Linux descriptor. HoldPictureFile sets that descriptor
// and derives the DOS name from the Linux one; until it has run, opens fail as file not found.
// DosOpen hands out handles that DosRead, DosSeek and DosClose look up in one shared table. The
// directory and search calls give fixed answers.
const size_t MostExtensionBytes = 3;
// With its terminating zero "PICTURE" takes 8 bytes, so the array has 8 + 1 + 3 = 12, just enough
// for "PICTURE.ANS" and its zero.
char PictureName[sizeof "PICTURE" + 1 + MostExtensionBytes] = "PICTURE";

static int PictureFile = -1;
static HandleTable<LinuxFile> Handles;

void HoldPictureFile(int fd, const char* linuxName) {
    strcpy(PictureName, "PICTURE");
    const char* slash = strrchr(linuxName, '/');
    // The dot is sought after the last slash, so "/my.art/logo" has no extension.
    const char* dot = strrchr(slash ? slash + 1 : linuxName, '.');
    size_t extension = dot ? strlen(dot + 1) : 0;
    if (extension >= 1 && extension <= MostExtensionBytes) {
        strcat(PictureName, ".");
        strcat(PictureName, dot + 1);
    }
    PictureFile = fd;
    Handles.CloseAll();
}

uint8_t DosOpen(const char* name, uint8_t, uint16_t& handle) {
    if (strcmp(name, PictureName) != 0 || PictureFile < 0) return DosFileNotFound;
    // Handles can share the descriptor because reads use pread at the handle's own position and
    // leave the descriptor's offset alone.
    return Handles.Open(LinuxFile{PictureFile, 0}, handle);
}

uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    return ReadLinuxFile(Handles, handle, buffer, count, done);
}

uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
    return SeekLinuxFile(Handles, handle, offset, origin, position);
}

uint8_t DosClose(uint16_t handle) { return Handles.Close(handle); }

// Drives count from 0 for A:, so 2 is C:.
uint8_t DosCurrentDrive() { return 2; }
void DosSelectDrive(uint8_t) {}
uint8_t DosGetDirectory(uint8_t, char path[64]) {
    path[0] = 0;
    return 0;
}
uint8_t DosChangeDirectory(const char*) { return DosPathNotFound; }
uint8_t DosFindFirst(const char*, uint8_t, DosSearchRecord&) { return DosNoMoreFiles; }
uint8_t DosFindNext(DosSearchRecord&) { return DosNoMoreFiles; }
int32_t DosDriveCapacity(uint8_t) { return -1; }
void DosCommandTail(BoundedText<127>& tail) { tail.Length = 0; }
uint16_t ListedPictureCount() { return 0; }
void ListedPicture(uint16_t, BoundedText<255>& path, BoundedText<64>& shown) {
    path.Length = 0;
    shown.Length = 0;
}

bool DosFailureText(BoundedText<80>&) { return false; }
bool DosMatchOwnName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosMatchLongName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosLongCurrentDirectory(BoundedText<255>&) { return false; }
