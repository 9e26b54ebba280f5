#include "tests/support/usb_access_refusal.h"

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

// The next definitions, umockdev's or the C library's, found at the first call and kept in
// atomics. The thread sanitizer's symbolizer calls open from inside a report it is making, on
// whatever thread found the race: a guarded static's initialisation there, or a read the sanitizer
// takes for a race, starts a second report inside the first, which waits for ever on the lock the
// first holds.
namespace {

using Open = int (*)(const char *, int, ...);
using Open2 = int (*)(const char *, int);

template <typename Function>
Function Next(std::atomic<Function> &kept, const char *name) {
    Function next = kept.load();
    if (next == nullptr) {
        next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        kept.store(next);
    }
    return next;
}

std::atomic<Open> next_open{nullptr};
std::atomic<Open2> next_open_2{nullptr};

}  // namespace

extern "C" int open(const char *path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (testsupport::Refused(path)) return -1;
    return Next(next_open, "open")(path, flags, mode);
}

extern "C" int __open_2(const char *path, int flags) {
    if (testsupport::Refused(path)) return -1;
    return Next(next_open_2, "__open_2")(path, flags);
}
