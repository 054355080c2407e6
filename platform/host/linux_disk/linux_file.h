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

// DOS's read (int 21h AH=3Fh): up to count bytes from the handle's position on;
// done is the count read, less than count at the end of the file. 0, 6 for a
// handle that is not open, or DOS's read fault when Linux cannot read.
inline uint8_t ReadLinuxFile(HandleTable<LinuxFile>& files, uint16_t handle, uint8_t* buffer, uint16_t count,
                             uint16_t& done) {
    done = 0;
    LinuxFile* file = files.Find(handle);
    if (!file) return DosInvalidHandle;
    while (done < count) {
        ssize_t got = pread(file->Descriptor, buffer + done, count - done, static_cast<off_t>(file->Position) + done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return DosReadFault;
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    file->Position += done;
    return 0;
}

// DOS's seek (SeekPosition) in the file of an open handle, its length as Linux has
// it now, cut to 32 bits; 6 for a handle that is not open.
inline uint8_t SeekLinuxFile(HandleTable<LinuxFile>& files, uint16_t handle, int32_t offset, uint8_t origin,
                             uint32_t& position) {
    LinuxFile* file = files.Find(handle);
    if (!file) return DosInvalidHandle;
    uint32_t length = 0;
    if (origin == 2) {
        struct stat info;
        if (fstat(file->Descriptor, &info) != 0) return DosReadFault;
        length = info.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(info.st_size);
    }
    uint8_t code = SeekPosition(file->Position, length, offset, origin);
    position = file->Position;
    return code;
}
