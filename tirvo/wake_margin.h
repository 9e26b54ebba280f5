// How long before its deadline a pause must stop sleeping, so that the thread is awake in time.
//
// A sleeping thread wakes some microseconds after its timer, and how many depends on the machine
// and on what else it is doing. The margin follows a high share of the wake-up latencies seen:
// each wake-up later than the margin raises it by kRise, each earlier one lowers it by kFall.
// Single outliers (a wake-up held back for a millisecond) move it by one step only; a machine that
// becomes busy raises it within some dozens of pauses and an idle one lowers it again.
#pragma once

#include <algorithm>

#include "tirvo/monotonic_clock.h"

namespace tirvo {

class WakeMargin {
public:
    static constexpr Nanoseconds kFirst = 50000;
#ifdef _WIN32
    // Windows' timers wake a thread later than Linux does, from some tens of microseconds with a
    // high-resolution timer to a millisecond or more without one, so the margin has a wider range
    // and settles where about one wake-up in twenty comes later than it: a pause shorter than the
    // margin is watched on the clock alone, and is never short.
    static constexpr Nanoseconds kLongest = 2000000;
    static constexpr Nanoseconds kRise = 19000;
    static constexpr Nanoseconds kFall = 1000;
#else
    // The margin settles where three wake-ups in twenty come later than it, and never grows beyond
    // kLongest: on a machine so busy that wake-ups come later still, a pause ends late rather than
    // turning into a busy wait that takes a processor from the rest.
    static constexpr Nanoseconds kLongest = 50000;
    static constexpr Nanoseconds kRise = 1700;
    static constexpr Nanoseconds kFall = 300;
#endif

    Nanoseconds value() const { return margin_; }

    // `lateness`: how long after its timer the last sleep ended.
    void Note(Nanoseconds lateness) {
        margin_ += lateness > margin_ ? kRise : -kFall;
        margin_ = std::clamp<Nanoseconds>(margin_, 0, kLongest);
    }

private:
    Nanoseconds margin_ = kFirst;
};

}  // namespace tirvo
