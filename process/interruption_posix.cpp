#include "process/interruption.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <future>
#include <thread>

namespace process {

namespace {

std::atomic<int> first_signal{0};
// Readable from the first signal on, and never read: every wait that watches it ends from then on.
int signal_came_fd = -1;
int signal_fd = -1;
// Taking a signal and noting it are one step, so that no thread looks between the two.
std::mutex taking;

// Takes signals until the first; that one is sent again and left pending, held back as every
// termination signal is, so that a wait of the port-line library that watches for a pending
// termination signal (a virtual port's line cost) ends too. Later ones are not taken.
void TakePending() {
    std::lock_guard lock(taking);
    signalfd_siginfo info {};
    while (first_signal.load() == 0 && read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        first_signal = static_cast<int>(info.ssi_signo);
        kill(getpid(), static_cast<int>(info.ssi_signo));
        if (signal_came_fd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(signal_came_fd, &one, sizeof one);
        }
    }
}

// Takes each signal as it comes, so that the first one is known even when others follow before
// the program looks: once several are pending, only their numbers are left, and the system hands
// them over lowest first.
void NoteSignals() {
    pollfd watched{signal_fd, POLLIN, 0};
    while (first_signal.load() == 0) {
        if (poll(&watched, 1, -1) > 0) TakePending();
    }
}

double Now() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Polls `fd` (when not -1) for `events` and the signals for at most `seconds` (for ever when
// negative); gives whether `fd` became ready.
bool Poll(int fd, short events, double seconds) {
    pollfd watched[2] = {{fd, events, 0}, {signal_came_fd, POLLIN, 0}};
    timespec timeout {};
    // Longer waits are done in pieces of a day.
    const double piece = std::fmin(seconds, 86400.0);
    timeout.tv_sec = static_cast<time_t>(piece);
    timeout.tv_nsec = static_cast<long>((piece - static_cast<double>(timeout.tv_sec)) * 1e9);
    const int ready = ppoll(watched, 2, seconds < 0 ? nullptr : &timeout, nullptr);
    if (ready < 0) return fd >= 0 && errno != EINTR;  // the read or write that follows tells the error
    return fd >= 0 && watched[0].revents != 0;
}

}  // namespace

void HoldBackTerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal_number);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal_fd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    signal_came_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (signal_fd >= 0) {
        // The program goes on once the thread runs: one that ends at once (a refused command line)
        // then never ends while a thread of its is still being set up.
        std::promise<void> running;
        std::future<void> started = running.get_future();
        std::thread([&running] {
            running.set_value();
            NoteSignals();
        }).detach();
        started.wait();
    }
    // Output to a reader that has gone is told by the write's error, not by ending the program
    // with the port open.
    signal(SIGPIPE, SIG_IGN);
}

bool EndAsAtASignal(int signal_number) {
    std::lock_guard lock(taking);
    int none = 0;
    if (!first_signal.compare_exchange_strong(none, signal_number)) return false;
    if (signal_came_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(signal_came_fd, &one, sizeof one);
    }
    return true;
}

int TerminationSignal() {
    // One sent a moment ago may not have been taken by the thread that notes them yet: it counts
    // as well, so that a signal sent before the end of the input, say, is never lost.
    if (first_signal.load() == 0 && signal_fd >= 0) TakePending();
    return first_signal.load();
}

// The descriptor that stays readable from the first signal on: the signals themselves are taken
// by the thread that notes them, so a poll on the signal descriptor could miss one.
int TerminationSignalDescriptor() { return signal_came_fd; }

bool WaitUnlessInterrupted(double seconds) {
    const double deadline = Now() + seconds;
    while (TerminationSignal() == 0) {
        const double left = deadline - Now();
        if (left <= 0) return true;
        Poll(-1, 0, left);
    }
    return false;
}

bool WaitForInputUnlessInterrupted(int fd) {
    while (TerminationSignal() == 0) {
        if (Poll(fd, POLLIN, -1)) return true;
    }
    return false;
}

bool WaitForOutputUnlessInterrupted(int fd) {
    if (Poll(fd, POLLOUT, 0)) return true;
    while (TerminationSignal() == 0) {
        if (Poll(fd, POLLOUT, -1)) return true;
    }
    return false;
}

}  // namespace process
