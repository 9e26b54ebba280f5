#include "ioctl_spy.h"

#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdarg>
#include <map>
#include <thread>

#include "pty_modem_lines.h"

namespace {

bool watching = false;
std::vector<testsupport::IoctlCall> seen;
std::map<unsigned long, int> failing;
std::map<unsigned long, std::chrono::milliseconds> slow;
bool modem_lines = false;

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
    if (const auto refused = failing.find(request); refused != failing.end()) {
        errno = refused->second;
        return -1;
    }
    if (const auto delayed = slow.find(request); delayed != slow.end()) std::this_thread::sleep_for(delayed->second);
    if (modem_lines) {
        if (const std::optional<int> answer = testsupport::AnswerModemLines(fd, request, argument)) return *answer;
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

void FailIoctl(unsigned long request, int error) { failing[request] = error; }

void SlowIoctl(unsigned long request, std::chrono::milliseconds delay) { slow[request] = delay; }

void GiveModemLinesToPseudoTerminals() { modem_lines = true; }

void RestoreIoctl() {
    failing.clear();
    slow.clear();
    modem_lines = false;
    ForgetModemLines();
}

}  // namespace testsupport
