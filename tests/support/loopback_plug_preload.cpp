// Preloaded into a program under test (LD_PRELOAD), puts a loopback plug on its pseudo-terminals:
// the plug that DDS_LOOPBACK_PLUG describes (testbed/loopback_plug.h), one for the process. Every
// other ioctl goes to the system as it is. With DDS_LOOPBACK_LOG, each request that sets a line
// (TIOCMBIS, TIOCMBIC, TIOCMSET, TIOCSBRK, TIOCCBRK) adds a line "set" to that file.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "testbed/ioctl_interposer.h"
#include "testbed/loopback_plug.h"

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

void LogSetting() {
    const char *log = std::getenv("DDS_LOOPBACK_LOG");
    if (log == nullptr) return;
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, "set\n", 4) < 0) {
        // nothing to be done: the test finds the line missing
    }
    close(fd);
}

std::optional<int> Answer(int fd, unsigned long request, void *argument) {
    if (!testbed::LoopbackPlug::Takes(request) || !IsPseudoTerminal(fd)) return std::nullopt;
    if (request != TIOCMGET && request != TIOCGICOUNT) LogSetting();
    return Plug()->Answer(request, argument);
}

const bool answering = testbed::AnswerIoctlWith(Answer);

}  // namespace
