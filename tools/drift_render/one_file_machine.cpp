// The machine drift-render runs the viewer's loading on: the emulated PC with all
// 64 KB of video memory backed, and a DOS that holds one file. The system opens
// names of at most 79 characters, so the picture is known to it by a short fixed
// name, which DosOpen maps to the Linux file of any path. There is no keyboard, no
// speaker and no frame clock: loading a picture needs none of them.

#include "one_file_machine.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "../../platform/display.h"
#include "../../platform/emulated/pc.h"
#include "../../platform/machine.h"
#include "../../platform/program.h"
#include "../../platform/speaker.h"

const char PictureName[] = "PICTURE";

const uint16_t PictureHandle = 5;  // DOS's first free handle after the five standard ones
const uint8_t DosInvalidHandle = 6;
const uint8_t DosSeekError = 25;
const uint8_t DosReadFault = DosCriticalErrorBase + 0x0B;  // critical error 0Bh: read fault

static int PictureFile = -1;
static bool PictureOpen;

void HoldPictureFile(int fd) {
    PictureFile = fd;
    PictureOpen = false;
}

// ---- DOS, with one file ----

uint8_t DosOpen(const char* name, uint8_t, uint16_t& handle) {
    if (strcmp(name, PictureName) != 0 || PictureFile < 0) return DosFileNotFound;
    if (PictureOpen) return DosTooManyOpenFiles;
    if (lseek(PictureFile, 0, SEEK_SET) != 0) return DosAccessDenied;
    PictureOpen = true;
    handle = PictureHandle;
    return 0;
}

uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    if (handle != PictureHandle || !PictureOpen) return DosInvalidHandle;
    while (done < count) {
        ssize_t got = read(PictureFile, buffer + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return DosReadFault;
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    return 0;
}

uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
    if (handle != PictureHandle || !PictureOpen) return DosInvalidHandle;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    off_t reached = lseek(PictureFile, offset, whence);
    if (reached < 0) return DosSeekError;
    position = static_cast<uint32_t>(reached);
    return 0;
}

uint8_t DosClose(uint16_t handle) {
    if (handle != PictureHandle || !PictureOpen) return DosInvalidHandle;
    PictureOpen = false;
    return 0;
}

// Drive C:, its root directory holding nothing that a search would list.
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

// ---- the rest of the machine ----

bool BreakRequested() { return false; }

// Nothing polls the retrace while loading; should anything, it finds it at once.
uint8_t ReadInputStatus() {
    static bool inRetrace;
    inRetrace = !inRetrace;
    return inRetrace ? VerticalRetraceBit : 0;
}

// Loading reads no keys; should anything wait for one, Esc ends the wait.
void WaitForKey() { PushKey(0x011B); }
void PollKeys() {}
void VideoModeSet(uint8_t) {}
void PortWritten(uint16_t, uint8_t) {}
// A bell in the picture takes no time: the renderer has no speaker.
void PauseMs(uint16_t) {}

void EndProgram(uint8_t exitCode) { _exit(exitCode); }
