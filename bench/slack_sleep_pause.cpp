// The pause of the benchmark's slack-sleep library: the library's own sleep on an absolute
// deadline with 1 ns timer slack, for the whole length, without watching the clock at the end.
#include "tirvo/deadline_sleep.h"
#include "tirvo/pause.h"

namespace tirvo {

void PauseMilliseconds(double duration) {
    const Nanoseconds length = PauseLength(duration);
    if (length > 0) SleepUntil(MonotonicNow() + length);
}

}  // namespace tirvo
