// The step plans (step_runner.h) of a sweep and of a list, for `ddsctl sweep`, `list` and `run`
// and for the SCPI server's sweeps alike.
#pragma once

#include <cstdint>
#include <vector>

#include "steps/sweep_request.h"
#include "steps/step_runner.h"
#include "steps/sweep_plan.h"

namespace steps {

// The steps of a sweep: its frequencies, each held for the sweep's dwell, for its passes. The
// plan reads `plan`, which must outlive it.
StepPlan SweepSteps(const SweepPlan &plan, const SweepRequest &sweep);

// The steps of a list, each with its own dwell, and the dwells still to come after each. A plan
// reads the list, which must outlive it.
class ListSteps {
public:
    explicit ListSteps(std::vector<Step> steps);
    StepPlan Plan(std::uint64_t passes) const;

private:
    std::vector<Step> steps_;
    std::vector<double> seconds_after_;
};

}  // namespace steps
