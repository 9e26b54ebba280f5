// What ddsctl is asked to do, read from its command line or from a line of `run`.
#pragma once

#include <cstdint>
#include <string>

namespace ddsctl {

struct SweepRequest {
    double start_khz = 0;
    double stop_khz = 0;
    double step_khz = 0;  // a size: above 0
    double dwell_seconds = 0;
    std::uint64_t repeat = 1;  // 0: until interrupted
};

// Something that cannot be done as asked, and whether the short usage should follow the message.
struct Refusal {
    std::string message;
    bool with_usage = false;
};

}  // namespace ddsctl
