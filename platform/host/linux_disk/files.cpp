// The Linux file system as DOS's drive C: the drive, its current directory and
// files (int 21h), with DOS's results and error codes. A: and B: and every other
// letter are absent. The program writes nothing, so every file is opened for
// reading only; an open for writing is refused as DOS refuses it for a read-only
// file, and otherwise reads the same.

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/linux_disk.h"
#include "platform/host/linux_disk/linux_file.h"
#include "platform/machine.h"

const uint8_t DriveC = 2;  // DOS's drive numbers: 0 is A:

// ---- the drive ----

uint8_t DosCurrentDrive() { return DriveC; }

// Selecting a drive that is not there leaves the current one, as DOS does.
void DosSelectDrive(uint8_t) {}

static bool IsDriveC(uint8_t drive) { return drive == 0 || drive == DriveC + 1; }

int32_t DosDriveCapacity(uint8_t drive) {
    if (!IsDriveC(drive)) return -1;
    struct statvfs volume;
    if (statvfs("/", &volume) != 0) return -1;
    uint64_t bytes = static_cast<uint64_t>(volume.f_blocks) * volume.f_frsize;
    // A file system that tells no size (ramfs) is there all the same.
    if (bytes == 0) bytes = volume.f_frsize != 0 ? volume.f_frsize : 512;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

// ---- directories ----

// DOS names a directory in at most 63 characters. A current directory deeper than
// that is given as its deepest ancestor DOS can name.
uint8_t DosGetDirectory(uint8_t drive, char path[64]) {
    path[0] = 0;
    if (!IsDriveC(drive)) return DosInvalidDrive;
    std::string dos;
    for (const std::string& name : DosComponentsOf(CurrentLinuxDirectory())) {
        std::string longer = dos.empty() ? name : dos + "\\" + name;
        if (longer.size() > 63) break;
        dos = longer;
    }
    memcpy(path, dos.c_str(), dos.size() + 1);
    return 0;
}

uint8_t DosChangeDirectory(const char* path) {
    ForgetArchiveFailure();
    std::string directory, last;
    uint8_t code = ResolveDosParent(path, directory, last);
    if (code != 0) return code;
    if (last == "..") {
        if (directory == "/") return DosPathNotFound;
        directory = ParentPath(directory);
    } else if (!last.empty() && last != ".") {
        std::string real;
        if (!FindRealName(directory, last, real)) return DosPathNotFound;
        directory = JoinPath(directory, real);
        if (!IsLinuxDirectory(directory)) return DosPathNotFound;
    }
    if (!EnterLinuxDirectory(directory)) return errno == EACCES ? DosAccessDenied : DosPathNotFound;
    return 0;
}

// ---- files ----

static HandleTable<LinuxFile> Handles;

static uint8_t CodeOfOpenFailure(int error) {
    switch (error) {
        case ENOENT:
            return DosFileNotFound;
        case ENOTDIR:
            return DosPathNotFound;
        case EMFILE:
        case ENFILE:
            return DosTooManyOpenFiles;
        default:
            return DosAccessDenied;
    }
}

uint8_t DosOpen(const char* name, uint8_t access, uint16_t& handle) {
    ForgetArchiveFailure();
    uint8_t mode = access & 7;  // bits 4-6 are sharing modes
    if (mode > 2) return DosInvalidAccess;
    std::string directory, last;
    uint8_t code = ResolveDosParent(name, directory, last);
    if (code != 0) return code;
    if (last.empty() || last == "." || last == "..") return DosAccessDenied;  // a directory
    std::string real;
    if (!FindRealName(directory, last, real)) return DosFileNotFound;
    HostEntryInfo info;
    if (!InspectEntry(directory, real, info)) return DosFileNotFound;
    // Directories, and FIFOs, sockets and devices (which open(2) might block on),
    // are not opened at all.
    if (info.Attribute & (AttrDirectory | AttrSystem)) return DosAccessDenied;
    if (mode != 0 && (info.Attribute & AttrReadOnly)) return DosAccessDenied;
    if (!Handles.HasRoom()) return DosTooManyOpenFiles;
    if (InArchive(directory)) {
        int member;
        code = OpenArchiveMember(JoinPath(directory, real), member);
        if (code != 0) return code;
        return Handles.Open(LinuxFile{member, 0}, handle);
    }
    int descriptor =
        open(ReachablePath(JoinPath(directory, real)).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return CodeOfOpenFailure(errno);
    struct stat opened;
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(descriptor);  // it changed into something else since it was looked at
        return DosAccessDenied;
    }
    return Handles.Open(LinuxFile{descriptor, 0}, handle);
}

// Only archives say more than DOS's code: what the latest open or change of
// directory met in one.
bool DosFailureText(BoundedText<80>& text) {
    if (ArchiveFailureReason().empty()) return false;
    std::string shown = ShownName(ArchiveFailureReason());
    AssignText(text, TextRef(reinterpret_cast<const uint8_t*>(shown.data()),
                             static_cast<uint8_t>(shown.size() < 80 ? shown.size() : 80)));
    return true;
}

uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    return ReadLinuxFile(Handles, handle, buffer, count, done);
}

uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
    return SeekLinuxFile(Handles, handle, offset, origin, position);
}

uint8_t DosClose(uint16_t handle) {
    LinuxFile* file = Handles.Find(handle);
    if (!file) return DosInvalidHandle;
    close(file->Descriptor);
    return Handles.Close(handle);
}
