#include "ioctl_interposer.h"

#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdarg>

namespace testbed {

int SystemIoctl(int fd, unsigned long request, void *argument) {
    using Ioctl = int (*)(int, unsigned long, void *);
    static const Ioctl system_ioctl = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return system_ioctl(fd, request, argument);
}

}  // namespace testbed

// Every request that the interposed programs meet takes one pointer argument.
extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    if (const std::optional<int> answer = testbed::AnswerIoctl(fd, request, argument)) return *answer;
    return testbed::SystemIoctl(fd, request, argument);
}
