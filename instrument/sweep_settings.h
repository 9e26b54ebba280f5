// The settings of the instrument's sweep and list, as the SOURce subsystem's commands set them:
// shared by every connection, and copied by INITiate for the run it starts, so that changing them
// meanwhile changes the next run only.
#pragma once

#include <cstdint>
#include <vector>

#include "scpi/error_queue.h"

namespace instrument {

enum class FrequencyMode { kFixed, kSweep, kList };  // FIXed and CW are one
enum class SweepSpacing { kLinear, kLogarithmic };

inline constexpr std::size_t kMostListPoints = 1000;
inline constexpr std::uint64_t kMostSweepPoints = std::uint64_t{1} << 31;
inline constexpr double kLongestDwellSeconds = 86400;

struct SweepSettings {
    FrequencyMode mode = FrequencyMode::kFixed;
    double start_khz = 1;
    double stop_khz = 1000;
    std::uint64_t points = 101;  // START and STOP included
    double dwell_seconds = 0.01;
    SweepSpacing spacing = SweepSpacing::kLinear;
    std::vector<double> list_khz{100};
    std::vector<double> list_dwell_seconds{0.01};  // one for every step, or one each
};

// Why the settings' mode cannot run, -221, or kNone: a logarithmic sweep from or to 0 Hz, list
// dwells neither one nor one for each frequency, the fixed mode (nothing to run).
scpi::Error RunConflict(const SweepSettings &settings);

}  // namespace instrument
