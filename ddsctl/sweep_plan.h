// The frequencies of a sweep: START, then START + k * STEP towards STOP, STOP included when a step
// lands on it.
#pragma once

#include <cstdint>
#include <optional>

namespace ddsctl {

// No sweep has more steps than the synthesizer has frequencies from 0 up to 25000 kHz.
constexpr std::uint64_t kMostSweepSteps = std::uint64_t{1} << 31;

// The number of frequencies of the sweep, STOP < START going downwards; `step_khz` is a size above
// 0. Empty when there would be more than kMostSweepSteps.
std::optional<std::uint64_t> SweepStepCount(double start_khz, double stop_khz, double step_khz);

class SweepPlan {
public:
    // For a sweep whose SweepStepCount is not empty.
    SweepPlan(double start_khz, double stop_khz, double step_khz);

    std::uint64_t steps() const { return steps_; }
    // The frequency of step k, from 0 to steps() - 1; never beyond STOP.
    double Frequency(std::uint64_t k) const;

private:
    double start_khz_;
    double stop_khz_;
    double signed_step_khz_;
    std::uint64_t steps_;
    bool lands_on_stop_;
};

}  // namespace ddsctl
