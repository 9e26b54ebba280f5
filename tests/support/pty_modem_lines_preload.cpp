// Preloaded into a program under test (LD_PRELOAD), gives its pseudo-terminals modem lines; every
// other ioctl goes to the system as it is.
#include "ioctl_interposer.h"
#include "pty_modem_lines.h"

std::optional<int> testbed::AnswerIoctl(int fd, unsigned long request, void *argument) {
    return AnswerModemLines(fd, request, argument);
}
