// Preloaded into drift-render by its tests: a file system without O_TMPFILE (as
// NFS and FAT are), so that outputs go through the hidden named temporary file.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

namespace {

template <typename Open>
int OpenWithout(const char* name, const char* path, int flags, va_list arguments) {
    mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

}  // namespace

using OpenCall = int (*)(const char*, int, ...);

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    int fd = OpenWithout<OpenCall>("open", path, flags, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    int fd = OpenWithout<OpenCall>("open64", path, flags, arguments);
    va_end(arguments);
    return fd;
}
