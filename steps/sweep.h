// The frequencies of a sweep. By --step: START, then START + k * STEP towards STOP, STOP included
// when a step lands on it. By --points N: N frequencies from START to STOP, both included, at
// equal steps or, logarithmic, at equal ratios. A triangle goes up to STOP and back down to START.
#pragma once

#include <cstdint>
#include <optional>

#include "steps/sweep_request.h"
#include "synth/tuning_word.h"

namespace steps {

// No sweep has more steps than the synthesizer has frequencies from 0 up to half the clock.
constexpr std::uint64_t kMostSweepSteps = std::uint64_t{synth::kLargestTuningWord} + 1;

// The number of frequencies of the sweep, STOP < START going downwards; `step_khz` is a size above
// 0. Empty when there would be more than kMostSweepSteps.
std::optional<std::uint64_t> SweepStepCount(double start_khz, double stop_khz, double step_khz);

class Sweep {
public:
    // For a sweep whose SweepStepCount is not empty.
    Sweep(double start_khz, double stop_khz, double step_khz);
    // For a sweep as ReadSweep takes it: --step with a count that is not empty, or --points.
    explicit Sweep(const SweepRequest &sweep);

    // The steps of one pass: the frequencies, and for a triangle those on the way back too.
    std::uint64_t steps() const { return shape_ == Shape::kTriangle && points_ > 1 ? 2 * points_ - 1 : points_; }
    // The frequency of step k, from 0 to steps() - 1; never beyond STOP.
    double Frequency(std::uint64_t k) const;
    // Where a repeated pass begins: a triangle ends at START, so the next pass goes on from its
    // second step instead of holding START twice.
    std::uint64_t FirstStepOfLaterPasses() const { return shape_ == Shape::kTriangle && points_ > 1 ? 1 : 0; }

private:
    double Point(std::uint64_t i) const;

    double start_khz_;
    double stop_khz_;
    double signed_step_khz_ = 0;  // 0 where the points are given
    std::uint64_t points_;
    bool lands_on_stop_ = true;
    Spacing spacing_ = Spacing::kLinear;
    Shape shape_ = Shape::kUp;
};

// The dwell that shares a pass's time out among the steps of the sweep's pass (--time, SCPI's
// SWEep:TIME), and the pass's time that the sweep's dwell makes.
double DwellForPassTime(const SweepRequest &sweep, double pass_seconds);
double PassTime(const SweepRequest &sweep);

}  // namespace steps
