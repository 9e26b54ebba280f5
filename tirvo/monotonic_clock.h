// Time on the system's monotonic clock in whole nanoseconds: the clock that every pause is
// measured on, whether it sleeps or watches the clock.
#pragma once

#include <time.h>

#include <cmath>
#include <cstdint>

namespace tirvo {

using Nanoseconds = std::int64_t;

inline Nanoseconds MonotonicNow() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Nanoseconds>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline timespec ToTimespec(Nanoseconds time) {
    timespec result {};
    result.tv_sec = static_cast<time_t>(time / 1000000000);
    result.tv_nsec = static_cast<long>(time % 1000000000);
    return result;
}

// A pause of `milliseconds` in nanoseconds, rounded up so that it is never shorter than asked.
// Zero, negative and NaN durations give 0; the longest is about 31 years, so that a deadline
// computed from it cannot overflow.
inline Nanoseconds PauseLength(double milliseconds) {
    if (!(milliseconds > 0)) return 0;
    constexpr double kLongestPause = 1e12;
    return static_cast<Nanoseconds>(std::ceil(std::fmin(milliseconds, kLongestPause) * 1e6));
}

}  // namespace tirvo
