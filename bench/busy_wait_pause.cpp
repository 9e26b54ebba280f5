// The pause of the benchmark's busy-wait library: watches the clock for the whole length.
#include "monotonic_clock.h"
#include "pause.h"

namespace tirvo {

void PauseMilliseconds(double duration) {
    const Nanoseconds deadline = MonotonicNow() + PauseLength(duration);
    while (MonotonicNow() < deadline) {
    }
}

}  // namespace tirvo
