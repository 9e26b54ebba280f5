// Preloaded into a program under test (LD_PRELOAD), gives its pseudo-terminals modem lines; every
// other ioctl goes to the system as it is.
#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdarg>

#include "pty_modem_lines.h"

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    using Ioctl = int (*)(int, unsigned long, void *);
    static const Ioctl real_ioctl = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    if (const std::optional<int> answer = testsupport::AnswerModemLines(fd, request, argument)) return *answer;
    return real_ioctl(fd, request, argument);
}
