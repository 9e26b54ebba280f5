#include "usb_access_refusal.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace testsupport {

namespace {

std::atomic<bool> refusing{false};

bool Refused(const char *path) {
    if (!refusing.load() || path == nullptr || std::strncmp(path, "/dev/bus/usb/", 13) != 0) return false;
    errno = EACCES;
    return true;
}

}  // namespace

void RefuseUsbAccess(bool refused) { refusing = refused; }

}  // namespace testsupport

extern "C" int open(const char *path, int flags, ...) {
    using Open = int (*)(const char *, int, ...);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (testsupport::Refused(path)) return -1;
    return next(path, flags, mode);
}

extern "C" int __open_2(const char *path, int flags) {
    using Open2 = int (*)(const char *, int);
    static const Open2 next = reinterpret_cast<Open2>(dlsym(RTLD_NEXT, "__open_2"));
    if (testsupport::Refused(path)) return -1;
    return next(path, flags);
}
