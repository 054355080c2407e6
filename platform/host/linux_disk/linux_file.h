// DOS's file handles over open Linux files, for the Linux disks (the Linux file
// system as drive C:, drift-render's one file): each handle keeps its own
// position, as DOS's do, and reads at it.
#pragma once

#include <errno.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/emulated/dos_disk.h"

struct LinuxFile {
    int Descriptor;
    uint32_t Position;
};

// DOS counts a file's bytes in 32 bits. A file longer than that is seen as one of
// the most bytes DOS counts whose last LinuxFileTailBytes are the file's own last
// bytes: its start, where the text is read, is the file's start, and its end, where
// the SAUCE record and its comment block are looked for, is the file's true end.
const uint32_t LinuxFileMostBytes = 0xFFFFFFFF;
const uint32_t LinuxFileTailBytes = 64 * 1024;

// The Linux offset of a DOS position in the file; -1 when Linux cannot say.
inline int64_t LinuxOffset(const LinuxFile& file, uint32_t position) {
    if (position < LinuxFileMostBytes - LinuxFileTailBytes) return position;
    struct stat info;
    if (fstat(file.Descriptor, &info) != 0) return -1;
    int64_t beyond = info.st_size > LinuxFileMostBytes ? info.st_size - LinuxFileMostBytes : 0;
    return static_cast<int64_t>(position) + beyond;
}

// DOS's read (int 21h AH=3Fh): up to count bytes from the handle's position on;
// done is the count read, less than count at the end of the file. 0, 6 for a
// handle that is not open, or DOS's read fault when Linux cannot read.
inline uint8_t ReadLinuxFile(HandleTable<LinuxFile>& files, uint16_t handle, uint8_t* buffer, uint16_t count,
                             uint16_t& done) {
    done = 0;
    LinuxFile* file = files.Find(handle);
    if (!file) return DosInvalidHandle;
    while (done < count) {
        uint32_t position = file->Position + done;
        if (position < file->Position) break;  // past the most bytes DOS counts
        // A read that reaches the tail of a long file ends where the tail begins;
        // the rest is read from the tail's own offset.
        uint32_t part = count - done;
        uint32_t tail = LinuxFileMostBytes - LinuxFileTailBytes;
        if (position < tail && part > tail - position) part = tail - position;
        int64_t offset = LinuxOffset(*file, position);
        if (offset < 0) return DosReadFault;
        ssize_t got = pread(file->Descriptor, buffer + done, part, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return DosReadFault;
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    file->Position += done;
    return 0;
}

// DOS's seek (SeekPosition) in the file of an open handle, its length as Linux has
// it now, at most LinuxFileMostBytes; 6 for a handle that is not open.
inline uint8_t SeekLinuxFile(HandleTable<LinuxFile>& files, uint16_t handle, int32_t offset, uint8_t origin,
                             uint32_t& position) {
    LinuxFile* file = files.Find(handle);
    if (!file) return DosInvalidHandle;
    uint32_t length = 0;
    if (origin == 2) {
        struct stat info;
        if (fstat(file->Descriptor, &info) != 0) return DosReadFault;
        length = info.st_size > LinuxFileMostBytes ? LinuxFileMostBytes : static_cast<uint32_t>(info.st_size);
    }
    uint8_t code = SeekPosition(file->Position, length, offset, origin);
    position = file->Position;
    return code;
}
