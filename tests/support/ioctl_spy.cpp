#include "tests/support/ioctl_spy.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <map>
#include <thread>

#include "testbed/ioctl_interposer.h"
#include "testbed/pty_modem_lines.h"

namespace {

bool watching = false;
std::vector<testsupport::IoctlCall> seen;
std::map<unsigned long, int> failing;
std::map<unsigned long, std::chrono::milliseconds> slow;
bool modem_lines = false;

std::optional<int> Answer(int fd, unsigned long request, void *argument) {
    if (watching) {
        const bool modem_bits = request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET;
        seen.push_back({request, modem_bits ? *static_cast<const int *>(argument) : 0});
    }
    if (const auto refused = failing.find(request); refused != failing.end()) {
        errno = refused->second;
        return -1;
    }
    if (const auto delayed = slow.find(request); delayed != slow.end()) std::this_thread::sleep_for(delayed->second);
    if (modem_lines) return testbed::AnswerModemLines(fd, request, argument);
    return std::nullopt;
}

const bool answering = testbed::AnswerIoctlWith(Answer);

}  // namespace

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
    testbed::ForgetModemLines();
}

}  // namespace testsupport
