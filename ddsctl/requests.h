// What ddsctl is asked to do, read from its command line or from a line of `run`.
#pragma once

#include <cstdint>
#include <string>

namespace ddsctl {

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

// Something that cannot be done as asked, and whether the short usage should follow the message.
struct Refusal {
    std::string message;
    bool with_usage = false;
};

}  // namespace ddsctl
