#include "interruption.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <initializer_list>

namespace ddsctl {

namespace {

int signal_fd = -1;
int taken_signal = 0;

// Reads a signal that has come, if one has.
void Take() {
    if (taken_signal != 0 || signal_fd < 0) return;
    signalfd_siginfo info {};
    if (read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        taken_signal = static_cast<int>(info.ssi_signo);
    }
}

double Now() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Polls the signal descriptor and `fd` (when not -1) for at most `seconds`; gives whether `fd`
// became readable.
bool Poll(int fd, double seconds) {
    pollfd watched[2] = {{signal_fd, POLLIN, 0}, {fd, POLLIN, 0}};
    timespec timeout {};
    // Longer waits are done in pieces of a day.
    const double piece = std::fmin(seconds, 86400.0);
    timeout.tv_sec = static_cast<time_t>(piece);
    timeout.tv_nsec = static_cast<long>((piece - static_cast<double>(timeout.tv_sec)) * 1e9);
    const int ready = ppoll(watched, fd >= 0 ? 2 : 1, seconds < 0 ? nullptr : &timeout, nullptr);
    if (ready < 0) return fd >= 0 && errno != EINTR;  // the read that follows tells the error
    if (watched[0].revents != 0) Take();
    return fd >= 0 && watched[1].revents != 0;
}

}  // namespace

void HoldBackTerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal_number);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal_fd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    // Output to a reader that has gone is told by the write's error, not by ending the program
    // with the port open.
    signal(SIGPIPE, SIG_IGN);
}

int TerminationSignal() {
    Take();
    return taken_signal;
}

int TerminationSignalDescriptor() { return signal_fd; }

bool WaitUnlessInterrupted(double seconds) {
    const double deadline = Now() + seconds;
    while (TerminationSignal() == 0) {
        const double left = deadline - Now();
        if (left <= 0) return true;
        Poll(-1, left);
    }
    return false;
}

bool WaitForInputUnlessInterrupted(int fd) {
    while (TerminationSignal() == 0) {
        if (Poll(fd, -1)) return true;
    }
    return false;
}

}  // namespace ddsctl
