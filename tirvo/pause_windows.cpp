// The pause on Windows: asleep on the thread's waitable timer until shortly before the deadline,
// then watching the clock (QueryPerformanceCounter, through the monotonic clock) for the rest.
// Windows' timers wake a thread later than Linux does, from some tens of microseconds with a
// high-resolution timer to a millisecond or more without one, so the margin before the deadline
// follows the wake-ups seen as on Linux, but within a wider range: a pause shorter than the margin
// is watched on the clock alone, and is never short.
#include <algorithm>

#include "deadline_sleep.h"
#include "monotonic_clock.h"
#include "pause.h"

namespace tirvo {

namespace {

// Each wake-up later than the margin raises it by kRise, each earlier one lowers it by kFall, so
// that it settles where about one wake-up in twenty comes later than the margin.
class TimerWakeMargin {
public:
    static constexpr Nanoseconds kFirst = 50000;
    static constexpr Nanoseconds kLongest = 2000000;
    static constexpr Nanoseconds kRise = 19000;
    static constexpr Nanoseconds kFall = 1000;

    Nanoseconds value() const { return margin_; }

    void Note(Nanoseconds lateness) {
        margin_ += lateness > margin_ ? kRise : -kFall;
        margin_ = std::clamp<Nanoseconds>(margin_, 0, kLongest);
    }

private:
    Nanoseconds margin_ = kFirst;
};

thread_local TimerWakeMargin wake_margin;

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
