// The plans (run_plan.h) of a sweep and of a list, for `ddsctl sweep`, `list` and `run`
// and for the SCPI server's sweeps alike.
#pragma once

#include <cstdint>
#include <vector>

#include "steps/sweep_request.h"
#include "steps/run_plan.h"
#include "steps/sweep.h"

namespace steps {

// The steps of a sweep: its frequencies, each held for the sweep's dwell, for its passes. The
// plan reads `frequencies`, which must outlive it.
Plan PlanOfSweep(const Sweep &frequencies, const SweepRequest &sweep);

// The steps of a list, each with its own dwell, and the dwells still to come after each. The plan
// for its passes reads the list, which must outlive it.
class ListPlan {
public:
    explicit ListPlan(std::vector<Step> steps);
    Plan ForPasses(std::uint64_t passes) const;

private:
    std::vector<Step> steps_;
    std::vector<double> seconds_after_;
};

}  // namespace steps
