// The stand-in port's modem lines. A pseudo-terminal has none, and the library refuses a port
// whose DTR and RTS cannot be set, so the measuring process answers for them: it exports ioctl,
// which the library's calls reach first. Each request still makes its system call, so that a
// change of DTR or RTS costs one, as on a serial port; only the pseudo-terminal's refusal is
// turned into the answer a port gives.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdarg>

namespace {

// The devices of the pseudo-terminals' own side have these major numbers on Linux.
bool IsPseudoTerminal(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && major(info.st_rdev) >= 136 && major(info.st_rdev) <= 143;
}

int modem_bits = 0;  // the measuring process drives one port, from one thread

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    using Ioctl = int (*)(int, unsigned long, void *);
    static const Ioctl real_ioctl = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    const int result = real_ioctl(fd, request, argument);
    const bool modem_request = request == TIOCMBIS || request == TIOCMBIC || request == TIOCMGET || request == TIOCMSET;
    if (result == 0 || errno != ENOTTY || !modem_request || !IsPseudoTerminal(fd)) return result;
    int *const value = static_cast<int *>(argument);
    if (request == TIOCMGET) *value = modem_bits;
    if (request == TIOCMBIS) modem_bits |= *value;
    if (request == TIOCMBIC) modem_bits &= ~*value;
    if (request == TIOCMSET) modem_bits = *value;
    errno = 0;
    return 0;
}
