#include <time.h>

#include <cerrno>
#include <cmath>

#include "pause.h"

namespace tirvo {

void PauseMilliseconds(double duration) {
    if (!(duration > 0)) return;  // zero, negative and NaN pause nothing
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    constexpr double kLongestPause = 1e12;  // about 31 years, so the deadline cannot overflow
    const double nanoseconds = std::ceil(std::fmin(duration, kLongestPause) * 1e6);
    const double seconds = std::floor(nanoseconds / 1e9);
    deadline.tv_sec += static_cast<time_t>(seconds);
    deadline.tv_nsec += static_cast<long>(nanoseconds - seconds * 1e9);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // An absolute deadline: a signal that interrupts the sleep does not shorten the pause.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace tirvo
