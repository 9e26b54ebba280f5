#include "testbed/ioctl_interposer.h"

#include <dlfcn.h>
#include <sys/ioctl.h>

#include <atomic>
#include <cstdarg>

namespace testbed {

namespace {

std::atomic<IoctlAnswer> answer_first{nullptr};

}  // namespace

bool AnswerIoctlWith(IoctlAnswer answer) {
    answer_first = answer;
    return true;
}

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
    if (const testbed::IoctlAnswer answer = testbed::answer_first) {
        if (const std::optional<int> answered = answer(fd, request, argument)) return *answered;
    }
    return testbed::SystemIoctl(fd, request, argument);
}
