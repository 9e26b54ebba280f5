// Times every pause that the driver asks for, as the driver sees it from call to return.
#pragma once

#include <cstdint>

namespace bench {

struct PauseTiming {
    std::int64_t shortest_nanoseconds;
    int count;
};

void ResetPauseTiming();
PauseTiming CurrentPauseTiming();

}  // namespace bench
