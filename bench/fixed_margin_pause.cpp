// The pause of the benchmark's fixed-margin library: the library's pause with a margin that never
// moves, set by hand to suit the wake-ups of the machine the README's figures come from.
#include "tirvo/deadline_sleep.h"
#include "tirvo/pause.h"

namespace tirvo {

namespace {

constexpr Nanoseconds kMargin = 20000;

}  // namespace

void PauseMilliseconds(double duration) {
    const Nanoseconds length = PauseLength(duration);
    if (length == 0) return;
    const Nanoseconds deadline = MonotonicNow() + length;
    if (length > kMargin) SleepUntil(deadline - kMargin);
    WaitUntil(deadline);
}

}  // namespace tirvo
