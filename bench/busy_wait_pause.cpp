// The pause of the benchmark's busy-wait library: watches the clock for the whole length.
#include "tirvo/deadline_sleep.h"
#include "tirvo/pause.h"

namespace tirvo {

void PauseMilliseconds(double duration) { WaitUntil(MonotonicNow() + PauseLength(duration)); }

}  // namespace tirvo
