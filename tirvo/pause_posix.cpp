// The pause sleeps on an absolute deadline until shortly before it, then watches the clock for
// the rest: as exact as a busy wait, at a fraction of its processor time.
//
// Each thread that pauses learns how late its wake-ups come (WakeMargin) and whether they are
// held back at a steady rhythm (StallRhythm), and stays awake across the stretches where they
// would be. The thread's timer slack is made small while it sleeps, since the default lets the
// kernel wake it up to 50 µs late to save power.
#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>

#include "monotonic_clock.h"
#include "pause.h"
#include "stall_rhythm.h"
#include "wake_margin.h"

namespace tirvo {

namespace {

// A wake-up this much later than the margin is a stall rather than ordinary latency.
constexpr Nanoseconds kStallExcess = 40000;

struct WakeHistory {
    WakeMargin margin;
    StallRhythm rhythm;
};

thread_local WakeHistory history;

// Gives the thread the smallest timer slack while it lives and its own back afterwards.
class PreciseTimers {
public:
    PreciseTimers() : previous_(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
        if (previous_ > kSlack) prctl(PR_SET_TIMERSLACK, kSlack, 0, 0, 0);
    }
    ~PreciseTimers() {
        if (previous_ > kSlack) prctl(PR_SET_TIMERSLACK, previous_, 0, 0, 0);
    }
    PreciseTimers(const PreciseTimers &) = delete;
    PreciseTimers &operator=(const PreciseTimers &) = delete;

private:
    static constexpr int kSlack = 1;  // nanoseconds
    int previous_;
};

// A signal that interrupts the sleep does not end it: the sleep resumes towards the same time.
void SleepUntil(Nanoseconds time) {
    const timespec until = ToTimespec(time);
    PreciseTimers precise;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void WaitUntil(Nanoseconds time) {
    while (MonotonicNow() < time) RelaxWhileWaiting();
}

}  // namespace

void PauseMilliseconds(double duration) {
    const Nanoseconds length = PauseLength(duration);
    if (length == 0) return;
    const Nanoseconds deadline = MonotonicNow() + length;
    WakeHistory &wakes = history;
    for (Nanoseconds now = MonotonicNow(); now < deadline; now = MonotonicNow()) {
        const Nanoseconds margin = wakes.margin.value();
        Nanoseconds wake = deadline - margin;
        if (const auto window = wakes.rhythm.StallAhead(now, deadline)) {
            if (window->start - margin <= now) {
                WaitUntil(std::min(window->end, deadline));
                continue;
            }
            wake = std::min(wake, window->start - margin);
        }
        if (wake <= now) break;
        SleepUntil(wake);
        const Nanoseconds woke = MonotonicNow();
        const Nanoseconds lateness = woke - wake;
        if (lateness > margin + kStallExcess) wakes.rhythm.NoteStall(woke, lateness);
        wakes.margin.Note(lateness);
    }
    WaitUntil(deadline);
}

}  // namespace tirvo
