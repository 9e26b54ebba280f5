// The library's pause: waits at least the given number of milliseconds, and as little more as it
// can.
#pragma once

namespace tirvo {

void PauseMilliseconds(double duration);

}  // namespace tirvo
