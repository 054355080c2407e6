#include "tools/drift_render/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/host/quoted_name.h"
#include "tools/drift_render/png_file.h"

// The buffer of an output written through a temporary file: all PNGs of
// the art packs but a few fit.
const size_t OutputBufferBytes = 256 << 10;

// The bytes of an existing file read to tell whether drift-render wrote it.
const size_t BeginningBytes = sizeof DumpSignature - 1;
static_assert(sizeof PngSignature <= BeginningBytes, "the beginning read holds the PNG signature");

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

bool BeginsAsOutput(const char* bytes, size_t size, OutputKind kind) {
    if (kind == OutputKind::Png)
        return size >= sizeof PngSignature && memcmp(bytes, PngSignature, sizeof PngSignature) == 0;
    return size >= BeginningBytes && memcmp(bytes, DumpSignature, BeginningBytes) == 0;
}

// Whether the regular file at path is empty or holds an output of that kind.
static bool MayReplace(const std::string& path, const struct stat& status, OutputKind kind) {
    if (status.st_size == 0) return true;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char bytes[BeginningBytes];
    ssize_t got = read(fd, bytes, sizeof bytes);
    close(fd);
    return got > 0 && BeginsAsOutput(bytes, static_cast<size_t>(got), kind);
}

static std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string NameIn(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A linkat of an unnamed temporary file goes through its /proc/self/fd entry
// (AT_EMPTY_PATH would need a capability the user has not got).
static std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A hidden name beside the output for its temporary file, one that no other run
// or thread takes: the process and a count. Taken names are passed over.
static std::string HiddenNameFor(const std::string& final) {
    static std::atomic<unsigned> made{0};
    return FolderOf(final) + "/." + NameIn(final) + "." + std::to_string(getpid()) + "-" + std::to_string(made++) +
           ".part";
}
const int MostNameAttempts = 100;

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, OutputKind kind, const std::vector<FileIdentity>& inputs,
                      std::string& error) {
    Abandon();
    struct stat out;
    if (fstat(STDOUT_FILENO, &out) != 0) out.st_ino = 0;
    struct stat status;
    bool exists = path != "-" && stat(path.c_str(), &status) == 0;
    int missing = errno;
    if (exists) {
        for (const FileIdentity& input : inputs) {
            if (input.Device == status.st_dev && input.Inode == status.st_ino) {
                error = "it is an input (not replaced)";
                return false;
            }
        }
    }
    if (path == "-" || (exists && out.st_ino != 0 && status.st_dev == out.st_dev && status.st_ino == out.st_ino)) {
        if (isatty(STDOUT_FILENO)) {
            error = "standard output is a terminal (redirect it to a file or a pipe)";
            return false;
        }
        int fd = dup(STDOUT_FILENO);
        if (fd < 0 || !(File = fdopen(fd, "wb"))) {
            error = strerror(errno);
            if (fd >= 0) close(fd);
            return false;
        }
        How = Way::Through;
        Standard = true;
        return true;
    }
    if (!exists) {
        struct stat link;
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            error = "a symbolic link to nothing";
            return false;
        }
        if (missing != ENOENT) {
            error = strerror(missing);
            return false;
        }
        Final = path;
        Mode = 0;
        Replacing = false;
        return OpenTemporary(FolderOf(path), error);
    }
    if (S_ISDIR(status.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
        // Not waiting for a FIFO's reader: with none, the open fails at once.
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = errno == ENXIO && S_ISFIFO(status.st_mode) ? "a FIFO that nothing reads" : strerror(errno);
            return false;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (!(File = fdopen(fd, "wb"))) {
            error = strerror(errno);
            close(fd);
            return false;
        }
        How = Way::Through;
        return true;
    }
    if (!S_ISREG(status.st_mode)) {
        error = S_ISBLK(status.st_mode) ? "a block device (not written)" : "not a regular file";
        return false;
    }
    if (!MayReplace(path, status, kind)) {
        error = kind == OutputKind::Png ? "exists and is not a PNG (not replaced)"
                                        : "exists and is not a dump of drift-render's (not replaced)";
        return false;
    }
    // Through a symbolic link, the file it names is replaced and the link stays.
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) {
        error = strerror(errno);
        return false;
    }
    Final = real;
    Mode = status.st_mode & 07777;
    Replacing = true;
    return OpenTemporary(FolderOf(Final), error);
}

bool OutputFile::OpenTemporary(const std::string& folder, std::string& error) {
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 && access(ProcPathOf(fd).c_str(), F_OK) == 0) {
        How = Way::Unnamed;
    } else {
        if (fd >= 0) {
            close(fd);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = strerror(errno);
            return false;
        }
        for (int attempt = 0; fd < 0; attempt++) {
            Temporary = HiddenNameFor(Final);
            fd = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && (errno != EEXIST || attempt == MostNameAttempts)) {
                error = strerror(errno);
                Temporary.clear();
                return false;
            }
        }
        How = Way::Named;
    }
    if (Mode) fchmod(fd, Mode);
    if (!(File = fdopen(fd, "wb"))) {
        error = strerror(errno);
        close(fd);
        if (How == Way::Named) unlink(Temporary.c_str());
        How = Way::None;
        return false;
    }
    // Not zeroed: only the part an output fills is touched.
    Buffer.reset(new char[OutputBufferBytes]);
    setvbuf(File, Buffer.get(), _IOFBF, OutputBufferBytes);
    return true;
}

// An unnamed file is linked in: at the final path when nothing is there, else
// under a hidden name beside it first, to be renamed over it once closed.
bool OutputFile::LinkIn(std::string& error) {
    std::string proc = ProcPathOf(fileno(File));
    if (!Replacing) {
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, Final.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            How = Way::Through;  // in place already
            return true;
        }
        if (errno != EEXIST) {
            error = strerror(errno);
            return false;
        }
    }
    for (int attempt = 0;; attempt++) {
        Temporary = HiddenNameFor(Final);
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, Temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno != EEXIST || attempt == MostNameAttempts) {
            error = strerror(errno);
            Temporary.clear();
            return false;
        }
    }
    How = Way::Named;
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (!File) {
        error = "no output open";
        return false;
    }
    errno = 0;
    bool done = fflush(File) == 0 && !ferror(File);
    if (!done) error = strerror(errno ? errno : EIO);
    if (done && How == Way::Unnamed) done = LinkIn(error);
    FILE* file = File;
    File = nullptr;
    if (fclose(file) != 0 && done) {
        error = strerror(errno);
        done = false;
    }
    if (done && How == Way::Named) {
        done = rename(Temporary.c_str(), Final.c_str()) == 0;
        if (!done) error = strerror(errno);
        else Temporary.clear();
    }
    Abandon();
    return done;
}

void OutputFile::Abandon() {
    if (File) fclose(File);
    File = nullptr;
    Buffer.reset();
    if (How == Way::Named && !Temporary.empty()) unlink(Temporary.c_str());
    Temporary.clear();
    How = Way::None;
    Standard = false;
}
