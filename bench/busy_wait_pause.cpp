// The pause of the benchmark's busy-wait library: watches the clock for the whole length.
#include "deadline_sleep.h"
#include "pause.h"

namespace tirvo {

void PauseMilliseconds(double duration) { WaitUntil(MonotonicNow() + PauseLength(duration)); }

}  // namespace tirvo
