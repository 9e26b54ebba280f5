// Preloaded into Wine (LD_PRELOAD), it gives one pseudo-terminal the modem lines that a serial
// port has and a pseudo-terminal lacks, and writes each change of the port's lines to a log, one
// line per call:
//   "TIOCMSET DTR=1 RTS=0"  the modem lines set (Wine's SETDTR, CLRDTR, SETRTS and CLRRTS are a
//                           TIOCMGET, answered here, and this)
//   "TIOCMBIS DTR=1 RTS=0"  "TIOCMBIC ..." the same, by bits
//   "TIOCSBRK", "TIOCCBRK"  the break set and cleared (Wine's SETBREAK and CLRBREAK)
// DDS_SHIM_DEVICE names the pseudo-terminal, DDS_SHIM_LOG the log. Every other call, and every
// call on another device, goes on to the system as it is.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testbed/ioctl_interposer.h"

namespace {

int modem_bits = 0;

bool IsTheDevice(int fd) {
    const char *device = std::getenv("DDS_SHIM_DEVICE");
    struct stat wanted {};
    struct stat seen {};
    if (device == nullptr || stat(device, &wanted) != 0 || fstat(fd, &seen) != 0) return false;
    return S_ISCHR(seen.st_mode) && seen.st_rdev == wanted.st_rdev;
}

void Log(const char *request, bool with_bits) {
    const char *log = std::getenv("DDS_SHIM_LOG");
    if (log == nullptr) return;
    char line[64];
    const int length = with_bits ? std::snprintf(line, sizeof line, "%s DTR=%d RTS=%d\n", request,
                                                 (modem_bits & TIOCM_DTR) != 0, (modem_bits & TIOCM_RTS) != 0)
                                 : std::snprintf(line, sizeof line, "%s\n", request);
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, line, static_cast<size_t>(length)) < 0) {
        // nothing to be done: the test finds the line missing
    }
    close(fd);
}

std::optional<int> Answer(int fd, unsigned long request, void *argument) {
    const bool modem_request = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    const bool break_request = request == TIOCSBRK || request == TIOCCBRK;
    if (!(modem_request || break_request) || !IsTheDevice(fd)) return std::nullopt;

    int *bits = static_cast<int *>(argument);
    switch (request) {
        case TIOCMGET:
            *bits = modem_bits | TIOCM_DSR | TIOCM_CTS | TIOCM_CAR;
            return 0;
        case TIOCMSET:
            modem_bits = *bits & (TIOCM_DTR | TIOCM_RTS);
            Log("TIOCMSET", true);
            return 0;
        case TIOCMBIS:
            modem_bits |= *bits & (TIOCM_DTR | TIOCM_RTS);
            Log("TIOCMBIS", true);
            return 0;
        case TIOCMBIC:
            modem_bits &= ~*bits;
            Log("TIOCMBIC", true);
            return 0;
        default:
            Log(request == TIOCSBRK ? "TIOCSBRK" : "TIOCCBRK", false);
            return 0;
    }
}

const bool answering = testbed::AnswerIoctlWith(Answer);

}  // namespace
