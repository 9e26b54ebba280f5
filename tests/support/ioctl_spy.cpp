#include "ioctl_spy.h"

#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdarg>

namespace {

bool watching = false;
std::vector<testsupport::IoctlCall> seen;

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    using Ioctl = int (*)(int, unsigned long, void *);
    static const Ioctl real_ioctl = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    if (watching) {
        const bool modem_bits = request == TIOCMBIS || request == TIOCMBIC;
        seen.push_back({request, modem_bits ? *static_cast<const int *>(argument) : 0});
    }
    return real_ioctl(fd, request, argument);
}

namespace testsupport {

void StartWatchingIoctl() {
    seen.clear();
    watching = true;
}

std::vector<IoctlCall> StopWatchingIoctl() {
    watching = false;
    return seen;
}

}  // namespace testsupport
