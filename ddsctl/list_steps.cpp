#include "ddsctl/list_steps.h"

#include <algorithm>
#include <memory>

namespace ddsctl {

void ListSteps::Add(double frequency_khz, std::optional<double> dwell_seconds) {
    if (runs_.empty() || runs_.back().dwell != dwell_seconds) runs_.push_back({frequencies_.size(), dwell_seconds});
    frequencies_.push_back(frequency_khz);
}

const ListSteps::DwellRun &ListSteps::RunOf(std::size_t k) const {
    // The last run that begins at or before step k.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), k, [](std::size_t step, const DwellRun &run) { return step < run.first; });
    return *(after - 1);
}

std::optional<double> ListSteps::OwnDwell(std::size_t k) const { return RunOf(k).dwell; }

steps::Plan ListSteps::ForPasses(std::uint64_t passes, double list_dwell_seconds) const {
    // The dwells of all the steps before each run begins, for the time left after a step.
    auto before_run = std::make_shared<std::vector<double>>();
    double total = 0;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        before_run->push_back(total);
        const std::size_t end = r + 1 < runs_.size() ? runs_[r + 1].first : size();
        total += static_cast<double>(end - runs_[r].first) * runs_[r].dwell.value_or(list_dwell_seconds);
    }
    steps::Plan plan;
    plan.steps = size();
    plan.passes = passes;
    plan.step = [this, list_dwell_seconds](std::uint64_t k) {
        return steps::Step{frequencies_[k], RunOf(k).dwell.value_or(list_dwell_seconds), std::nullopt};
    };
    plan.seconds_after = [this, before_run, total, list_dwell_seconds](std::uint64_t k) {
        // All the dwells less those up to step k, which ends within run r.
        const DwellRun &run = RunOf(k);
        const std::size_t r = static_cast<std::size_t>(&run - runs_.data());
        const double through_k = (*before_run)[r] + static_cast<double>(k + 1 - run.first) * run.dwell.value_or(list_dwell_seconds);
        return std::max(0.0, total - through_k);
    };
    plan.later_pass_seconds = total;
    return plan;
}

}  // namespace ddsctl
