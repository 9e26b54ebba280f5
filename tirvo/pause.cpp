// The pause sleeps on an absolute deadline until shortly before it, then watches the clock for
// the rest: as exact as a busy wait, at a fraction of its processor time. How long before the
// deadline it wakes follows the wake-up latencies that the thread has seen (WakeMargin). The same
// on every system: only the sleep (deadline_sleep_*.cpp) and the margin's range are the system's.
#include "tirvo/deadline_sleep.h"
#include "tirvo/monotonic_clock.h"
#include "tirvo/pause.h"
#include "tirvo/wake_margin.h"

namespace tirvo {

namespace {

thread_local WakeMargin wake_margin;

}  // namespace

void PauseMilliseconds(double duration) {
    const Nanoseconds length = PauseLength(duration);
    if (length == 0) return;
    const Nanoseconds deadline = MonotonicNow() + length;
    const Nanoseconds wake = deadline - wake_margin.value();
    if (MonotonicNow() < wake) {
        SleepUntil(wake);
        wake_margin.Note(MonotonicNow() - wake);
    }
    WaitUntil(deadline);
}

}  // namespace tirvo
