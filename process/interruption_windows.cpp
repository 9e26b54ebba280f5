// On Windows the console's Ctrl-C and Ctrl-Break take the place of SIGINT, and the closing of the
// console window, a log-off or a shutdown that of SIGHUP: the console handler only notes the
// event, and ddsctl takes it between two sequences of command words, during a dwell or a wait,
// and while it waits for input, as on every system. Each ends ddsctl with the status of the signal
// it stands for (130 for Ctrl-C, 129 for a closed console). Taking the console's events, ddsctl
// also has the console follow the escape sequence with which a sweep's progress line rewrites
// itself, and gives the console its own mode back at the end.
#include "process/interruption.h"

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cmath>

#include "process/interruption_windows.h"

namespace process {

namespace {

constexpr int kInterrupt = 2;  // SIGINT
constexpr int kHangUp = 1;     // SIGHUP

std::atomic<int> taken_signal {0};
HANDLE interruption = nullptr;

BOOL WINAPI TakeConsoleEvent(DWORD event) {
    const bool hang_up = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    int none = 0;
    taken_signal.compare_exchange_strong(none, hang_up ? kHangUp : kInterrupt);
    SetEvent(interruption);
    // Windows ends the program once this returns from a close: until then ddsctl has time to
    // finish the word on the lines and close the port.
    if (hang_up) Sleep(4000);
    return TRUE;
}

HANDLE console_output = nullptr;
DWORD console_mode = 0;

void GiveBackConsoleMode() { SetConsoleMode(console_output, console_mode); }

void FollowEscapeSequences() {
    console_output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(console_output, &console_mode)) return;  // not a console
    if (SetConsoleMode(console_output, console_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) std::atexit(GiveBackConsoleMode);
}

}  // namespace

HANDLE InterruptionEvent() { return interruption; }

void HoldBackTerminationSignals() {
    interruption = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(TakeConsoleEvent, TRUE);
    FollowEscapeSequences();
}

int TerminationSignal() { return taken_signal.load(); }

bool EndAsAtASignal(int signal_number) {
    int none = 0;
    if (!taken_signal.compare_exchange_strong(none, signal_number)) return false;
    SetEvent(interruption);
    return true;
}

bool WaitUnlessInterrupted(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::fmin(seconds, 1e9)));
    while (TerminationSignal() == 0) {
        const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
        if (left <= 0) return true;
        // Longer waits are done in pieces of a day.
        WaitForSingleObject(interruption, static_cast<DWORD>(std::ceil(std::fmin(left, 86400000.0))));
    }
    return false;
}

bool WaitForInputUnlessInterrupted(int) {
    // The Windows input reader waits for its input itself (input_reader_windows.cpp).
    return TerminationSignal() == 0;
}

}  // namespace process
