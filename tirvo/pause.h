// The library's pause: waits at least the given number of milliseconds.
#pragma once

namespace tirvo {

void PauseMilliseconds(double duration);

}  // namespace tirvo
