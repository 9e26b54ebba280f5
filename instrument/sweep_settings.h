// The settings of the instrument's sweep and list, as the SOURce subsystem's commands set them:
// shared by every connection, and copied by INITiate for the run it starts, so that changing them
// meanwhile changes the next run only.
#pragma once

#include <cstdint>
#include <vector>

#include "scpi/error_codes.h"
#include "steps/sweep.h"
#include "steps/sweep_request.h"

namespace instrument {

enum class FrequencyMode { kFixed, kSweep, kList };  // FIXed and CW are one

// The most frequencies (and dwells) of a list: the command that sets them and the answer that
// gives them back (16 characters a number) stay well within one line of the server's (64 KiB).
inline constexpr std::size_t kMostListPoints = 1000;
inline constexpr std::uint64_t kMostSweepPoints = steps::kMostSweepSteps;
inline constexpr double kLongestDwellSeconds = 86400;

struct SweepSettings {
    FrequencyMode mode = FrequencyMode::kFixed;
    // START and STOP, the points from one to the other (both included), each one's dwell and
    // their spacing; no step size, a single pass.
    steps::SweepRequest sweep = {1, 1000, 0, 101, steps::Spacing::kLinear, steps::Shape::kUp, 0.01, 1};
    std::vector<double> list_khz{100};
    std::vector<double> list_dwell_seconds{0.01};  // one for every step, or one each
    // None: the list leaves the phase as it is; else one for every step, or one each (degrees).
    std::vector<double> list_phase_degrees;
};

// Why the settings' mode cannot run, -221, or kNone: a logarithmic sweep from or to 0 Hz, list
// dwells or phases neither one nor one for each frequency (phases may also be none), the fixed
// mode (nothing to run).
scpi::Error RunConflict(const SweepSettings &settings);

}  // namespace instrument
