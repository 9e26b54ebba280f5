// The pause of the benchmark's plain-sleep library: one relative sleep for the whole length,
// with the thread's timer slack left as it is.
#include <time.h>

#include <cerrno>

#include "tirvo/monotonic_clock.h"
#include "tirvo/pause.h"

namespace tirvo {

void PauseMilliseconds(double duration) {
    const Nanoseconds length = PauseLength(duration);
    if (length == 0) return;
    timespec left = ToTimespec(length);
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace tirvo
