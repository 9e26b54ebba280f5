#include "steps/sweep.h"

#include <cfloat>
#include <cmath>

namespace steps {

namespace {

// How near a whole number of steps the span must be for the last step to land on STOP. Decimal
// frequencies are not exact in binary, so (0.3 - 0.1) / 0.1 comes out a hair below 2, and a span
// between two large frequencies carries their rounding: a billionth of a step, or a few units in
// the last place of the larger end.
double LandingTolerance(double start_khz, double stop_khz, double step_khz) {
    return 1e-9 * step_khz + 4 * DBL_EPSILON * std::fmax(std::fabs(start_khz), std::fabs(stop_khz));
}

struct Span {
    double increments;  // whole steps from START towards STOP
    bool lands_on_stop;
};

Span SpanOf(double start_khz, double stop_khz, double step_khz) {
    const double span = std::fabs(stop_khz - start_khz);
    const double nearest = std::round(span / step_khz);
    if (std::fabs(nearest * step_khz - span) <= LandingTolerance(start_khz, stop_khz, step_khz)) return {nearest, true};
    return {std::floor(span / step_khz), false};
}

}  // namespace

std::optional<std::uint64_t> SweepStepCount(double start_khz, double stop_khz, double step_khz) {
    const Span span = SpanOf(start_khz, stop_khz, step_khz);
    if (!(span.increments < static_cast<double>(kMostSweepSteps))) return std::nullopt;
    return static_cast<std::uint64_t>(span.increments) + 1;
}

Sweep::Sweep(double start_khz, double stop_khz, double step_khz)
    : start_khz_(start_khz),
      stop_khz_(stop_khz),
      signed_step_khz_(stop_khz < start_khz ? -step_khz : step_khz),
      points_(SweepStepCount(start_khz, stop_khz, step_khz).value_or(1)),
      lands_on_stop_(SpanOf(start_khz, stop_khz, step_khz).lands_on_stop) {}

Sweep::Sweep(const SweepRequest &sweep)
    : Sweep(sweep.start_khz, sweep.stop_khz, sweep.step_khz > 0 ? sweep.step_khz : 1) {
    if (sweep.step_khz <= 0) {
        signed_step_khz_ = 0;
        points_ = sweep.points;
        lands_on_stop_ = true;
    }
    spacing_ = sweep.spacing;
    shape_ = sweep.shape;
}

double Sweep::Frequency(std::uint64_t k) const { return Point(k < points_ ? k : 2 * points_ - 2 - k); }

double Sweep::Point(std::uint64_t i) const {
    if (i == 0) return start_khz_;
    if (i + 1 == points_ && lands_on_stop_) return stop_khz_;
    double frequency = 0;
    if (signed_step_khz_ != 0) {
        frequency = start_khz_ + static_cast<double>(i) * signed_step_khz_;
    } else {
        const double fraction = static_cast<double>(i) / static_cast<double>(points_ - 1);
        frequency = spacing_ == Spacing::kLogarithmic ? start_khz_ * std::pow(stop_khz_ / start_khz_, fraction)
                                                      : start_khz_ + (stop_khz_ - start_khz_) * fraction;
    }
    // Rounding must not carry a step past STOP, and so out of the range.
    return stop_khz_ > start_khz_ ? std::fmin(frequency, stop_khz_) : std::fmax(frequency, stop_khz_);
}

double DwellForPassTime(const SweepRequest &sweep, double pass_seconds) {
    return pass_seconds / static_cast<double>(Sweep(sweep).steps());
}

double PassTime(const SweepRequest &sweep) { return sweep.dwell_seconds * static_cast<double>(Sweep(sweep).steps()); }

}  // namespace steps
