// The settings of the instrument's sweep and list, as the SOURce subsystem's commands set them:
// shared by every connection, and copied by INITiate for the run it starts, so that changing them
// meanwhile changes the next run only.
#pragma once

#include <cstdint>
#include <vector>

#include "error_queue.h"

namespace scpi {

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
    // None: the list leaves the phase as it is; else one for every step, or one each (degrees).
    std::vector<double> list_phase_degrees;
};

// Why the settings' mode cannot run, -221, or kNone: a logarithmic sweep from or to 0 Hz, list
// dwells or phases neither one nor one for each frequency (phases may also be none), the fixed
// mode (nothing to run).
Error RunConflict(const SweepSettings &settings);

}  // namespace scpi
