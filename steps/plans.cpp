#include "steps/plans.h"

#include <utility>

namespace steps {

Plan PlanOfSweep(const Sweep &plan, const SweepRequest &sweep) {
    Plan steps;
    steps.steps = plan.steps();
    steps.first_of_later_passes = plan.FirstStepOfLaterPasses();
    steps.passes = sweep.repeat;
    const double dwell = sweep.dwell_seconds;
    steps.step = [&plan, dwell](std::uint64_t k) { return Step{plan.Frequency(k), dwell, std::nullopt}; };
    const std::uint64_t count = plan.steps();
    steps.seconds_after = [count, dwell](std::uint64_t k) { return static_cast<double>(count - 1 - k) * dwell; };
    steps.later_pass_seconds = static_cast<double>(count - steps.first_of_later_passes) * dwell;
    return steps;
}

ListPlan::ListPlan(std::vector<Step> steps) : steps_(std::move(steps)) {
    seconds_after_.assign(steps_.size(), 0);
    for (std::size_t k = steps_.size(); k-- > 1;) seconds_after_[k - 1] = seconds_after_[k] + steps_[k].dwell_seconds;
}

Plan ListPlan::ForPasses(std::uint64_t passes) const {
    Plan plan;
    plan.steps = steps_.size();
    plan.passes = passes;
    plan.step = [this](std::uint64_t k) { return steps_[k]; };
    plan.seconds_after = [this](std::uint64_t k) { return seconds_after_[k]; };
    plan.later_pass_seconds = steps_.empty() ? 0 : seconds_after_[0] + steps_[0].dwell_seconds;
    return plan;
}

}  // namespace steps
