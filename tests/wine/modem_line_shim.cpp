// Preloaded into Wine (LD_PRELOAD), it gives one pseudo-terminal the modem lines that a serial
// port has and a pseudo-terminal lacks, and writes each change of the port's lines to a log, one
// line per call:
//   "TIOCMSET DTR=1 RTS=0"  the modem lines set (Wine's SETDTR, CLRDTR, SETRTS and CLRRTS are a
//                           TIOCMGET, answered here, and this)
//   "TIOCMBIS DTR=1 RTS=0"  "TIOCMBIC ..." the same, by bits
//   "TIOCSBRK", "TIOCCBRK"  the break set and cleared (Wine's SETBREAK and CLRBREAK)
// DDS_SHIM_DEVICE names the pseudo-terminal, DDS_SHIM_LOG the log. Every other call, and every
// call on another device, goes on to the system as it is. DDS_SHIM_FAIL=REQUEST:N pulls the port
// for one call: the N-th such request ("TIOCCBRK:18") fails with EIO and is not logged.
//
// With DDS_LOOPBACK_PLUG the port has a loopback plug (testbed/loopback_plug.h) with the faults it
// names: the inputs follow the outputs, and a break sent comes back in the break count and as a
// NUL byte to read (Wine tells no received break through ClearCommError). Wine sets
// the port's state (SetCommState) as terminal settings (tcsetattr), then DTR, then RTS, each a
// TIOCMSET; EscapeCommFunction's SETRTS is one TIOCMSET alone. So for "rts-alone-dropped" a
// TIOCMSET that changes RTS alone is lost unless it is one of the two that follow terminal
// settings: a change of RTS alone by EscapeCommFunction is lost, one through the port's state is
// not, as the drivers that lose the first are reported to take the second.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "testbed/ioctl_interposer.h"
#include "testbed/loopback_plug.h"

namespace {

int modem_bits = 0;
// The TIOCMSETs still to come of a setting of the port's state: its DTR and its RTS.
int state_requests_left = 0;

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

testbed::LoopbackPlug *Plug() {
    static const std::unique_ptr<testbed::LoopbackPlug> plug = []() -> std::unique_ptr<testbed::LoopbackPlug> {
        const char *described = std::getenv("DDS_LOOPBACK_PLUG");
        if (described == nullptr) return nullptr;
        const std::optional<testbed::PlugFaults> faults = testbed::ReadPlugFaults(described);
        if (!faults) std::abort();  // a test that describes no plug is wrong
        return std::make_unique<testbed::LoopbackPlug>(*faults);
    }();
    return plug.get();
}

const char *RequestName(unsigned long request) {
    switch (request) {
        case TIOCMSET: return "TIOCMSET";
        case TIOCMBIS: return "TIOCMBIS";
        case TIOCMBIC: return "TIOCMBIC";
        case TIOCSBRK: return "TIOCSBRK";
        case TIOCCBRK: return "TIOCCBRK";
        default: return "";
    }
}

// Whether this request is the one DDS_SHIM_FAIL pulls the port for.
bool FailsNow(unsigned long request) {
    static int seen = 0;
    const char *fail = std::getenv("DDS_SHIM_FAIL");
    if (fail == nullptr) return false;
    const std::string setting = fail;
    const std::size_t colon = setting.find(':');
    if (colon == std::string::npos || setting.substr(0, colon) != RequestName(request)) return false;
    return ++seen == std::atoi(setting.c_str() + colon + 1);
}

std::optional<int> Answer(int fd, unsigned long request, void *argument) {
    const bool modem_request = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    const bool break_request = request == TIOCSBRK || request == TIOCCBRK;
    testbed::LoopbackPlug *const plug = Plug();
    const bool plug_request = plug != nullptr && (testbed::LoopbackPlug::Takes(request) || request == FIONREAD);
    if (!(modem_request || break_request || plug_request) || !IsTheDevice(fd)) return std::nullopt;

    if (FailsNow(request)) {
        errno = EIO;
        return -1;
    }
    int *bits = static_cast<int *>(argument);
    if (plug != nullptr) {
        if (request == FIONREAD) {
            *bits = plug->BytesWaiting();
            return 0;
        }
        if (request == TIOCMSET) {
            const bool of_a_state = state_requests_left > 0;
            if (of_a_state) --state_requests_left;
            if (!of_a_state && ((*bits ^ modem_bits) & (TIOCM_DTR | TIOCM_RTS)) == TIOCM_RTS) plug->LoseNextRtsChange();
        }
        const std::optional<int> answered = plug->Answer(request, argument);
        if (request == TIOCMGET) return answered;
    }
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
        case TIOCSBRK:
        case TIOCCBRK:
            Log(request == TIOCSBRK ? "TIOCSBRK" : "TIOCCBRK", false);
            return 0;
        default:
            return 0;  // the plug's break count, answered above
    }
}

const bool answering = testbed::AnswerIoctlWith(Answer);

}  // namespace

// The NUL bytes of the breaks that came back, read as the port's received bytes.
extern "C" ssize_t read(int fd, void *buffer, size_t size) {
    using Read = ssize_t (*)(int, void *, size_t);
    static const Read system_read = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (Plug() != nullptr && IsTheDevice(fd)) {
        const int got = Plug()->ReadBytes(static_cast<unsigned char *>(buffer), static_cast<int>(size));
        if (got > 0) return got;
    }
    return system_read(fd, buffer, size);
}

// The port's state set: its DTR and RTS follow as two TIOCMSETs.
extern "C" int tcsetattr(int fd, int when, const struct termios *settings) __THROW {
    using SetAttributes = int (*)(int, int, const struct termios *);
    static const SetAttributes system_tcsetattr = reinterpret_cast<SetAttributes>(dlsym(RTLD_NEXT, "tcsetattr"));
    if (IsTheDevice(fd)) state_requests_left = 2;
    return system_tcsetattr(fd, when, settings);
}
