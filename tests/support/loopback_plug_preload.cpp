// Preloaded into a program under test (LD_PRELOAD), puts a loopback plug on its pseudo-terminals:
// the plug that DDS_LOOPBACK_PLUG describes (testbed/loopback_plug.h), one for the process. Every
// other ioctl goes to the system as it is.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <memory>

#include "ioctl_interposer.h"
#include "loopback_plug.h"

namespace {

bool IsPseudoTerminal(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const unsigned device_major = major(info.st_rdev);
    return device_major >= 136 && device_major <= 143;
}

testbed::LoopbackPlug *Plug() {
    static const std::unique_ptr<testbed::LoopbackPlug> plug = []() -> std::unique_ptr<testbed::LoopbackPlug> {
        const char *described = std::getenv("DDS_LOOPBACK_PLUG");
        const std::optional<testbed::PlugFaults> faults =
            testbed::ReadPlugFaults(described != nullptr ? described : "wired");
        if (!faults) std::abort();  // a test that describes no plug is wrong
        return std::make_unique<testbed::LoopbackPlug>(*faults);
    }();
    return plug.get();
}

std::optional<int> Answer(int fd, unsigned long request, void *argument) {
    if (!testbed::LoopbackPlug::Takes(request) || !IsPseudoTerminal(fd)) return std::nullopt;
    return Plug()->Answer(request, argument);
}

const bool answering = testbed::AnswerIoctlWith(Answer);

}  // namespace
