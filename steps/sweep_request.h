// A sweep as it is asked for: from ddsctl's command line, a line of `run`, or the SCPI server's
// settings.
#pragma once

#include <cstdint>

namespace steps {

enum class Spacing { kLinear, kLogarithmic };  // equal steps or equal ratios
enum class Shape { kUp, kTriangle };            // START to STOP, or there and back to START

struct SweepRequest {
    double start_khz = 0;
    double stop_khz = 0;
    double step_khz = 0;       // --step: a size above 0; 0 where --points gives the frequencies
    std::uint64_t points = 0;  // --points: the frequencies from START to STOP, both included
    Spacing spacing = Spacing::kLinear;
    Shape shape = Shape::kUp;
    double dwell_seconds = 0;  // each step's; --time gives it as a pass's time over its steps
    std::uint64_t repeat = 1;  // 0: until interrupted
};

}  // namespace steps
