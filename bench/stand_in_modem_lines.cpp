// The stand-in port's modem lines. A pseudo-terminal has none, and the library refuses a port
// whose DTR and RTS cannot be set, so the measuring process answers for them: it exports the
// interposer's ioctl (testbed/), which the library's calls reach first. Each request still makes
// its system call, so that a change of DTR or RTS costs one, as on a serial port; only the
// pseudo-terminal's refusal is turned into the answer a port gives.
#include <sys/ioctl.h>

#include <cerrno>

#include "testbed/ioctl_interposer.h"
#include "testbed/pty_modem_lines.h"

namespace {

std::optional<int> Answer(int fd, unsigned long request, void *argument) {
    const int result = testbed::SystemIoctl(fd, request, argument);
    if (result == 0 || errno != ENOTTY) return result;
    const int refusal = errno;
    if (const std::optional<int> answer = testbed::AnswerModemLines(fd, request, argument)) return answer;
    errno = refusal;  // not a modem-line request, or not a pseudo-terminal: the system's own refusal
    return result;
}

const bool answering = testbed::AnswerIoctlWith(Answer);

}  // namespace
