// The benchmark is linked with --wrap for portlines::DELAY, so the driver's calls come here and
// go on to the real operation, which reaches the library as in the program.
#include "bench/pause_timing.h"

#include <algorithm>
#include <limits>

#include "tirvo/monotonic_clock.h"

extern "C" void __real__ZN9portlines5DELAYEd(double duration);

namespace {

bench::PauseTiming timing {std::numeric_limits<std::int64_t>::max(), 0};

}  // namespace

extern "C" void __wrap__ZN9portlines5DELAYEd(double duration) {
    const tirvo::Nanoseconds start = tirvo::MonotonicNow();
    __real__ZN9portlines5DELAYEd(duration);
    const tirvo::Nanoseconds took = tirvo::MonotonicNow() - start;
    timing.shortest_nanoseconds = std::min(timing.shortest_nanoseconds, took);
    ++timing.count;
}

namespace bench {

void ResetPauseTiming() { timing = {std::numeric_limits<std::int64_t>::max(), 0}; }

PauseTiming CurrentPauseTiming() { return timing; }

}  // namespace bench
