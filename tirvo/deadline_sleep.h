// Waiting for a time on the monotonic clock: asleep, or awake and watching the clock.
#pragma once

#include "tirvo/monotonic_clock.h"

namespace tirvo {

// Sleeps until `time`. The thread's timer slack is 1 ns meanwhile, since the default lets the
// kernel wake it up to 50 µs late to save power. A signal does not end the sleep early.
void SleepUntil(Nanoseconds time);

// Watches the clock until `time`.
void WaitUntil(Nanoseconds time);

}  // namespace tirvo
