// The steps of a list as they are kept between its reading and its run: each frequency in 8
// bytes, in blocks that are never moved once filled (so a long list never needs twice its room
// while it grows), and the dwells as runs of steps that share one, as most lists give one dwell
// to many steps or none at all. A million steps take about 8 MiB.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "steps/run_plan.h"

namespace ddsctl {

class ListSteps {
public:
    // One step more; its own dwell, or none where the list's dwell (--dwell) is to hold it.
    void Add(double frequency_khz, std::optional<double> dwell_seconds);

    std::size_t size() const { return frequencies_.size(); }
    bool empty() const { return frequencies_.empty(); }
    double Frequency(std::size_t k) const { return frequencies_[k]; }
    std::optional<double> OwnDwell(std::size_t k) const;

    // The steps for their passes, each without a dwell of its own held for `list_dwell_seconds`.
    // The plan reads these steps, which must outlive it.
    steps::Plan ForPasses(std::uint64_t passes, double list_dwell_seconds) const;

private:
    struct DwellRun {
        std::size_t first = 0;     // the run's first step
        std::optional<double> dwell;
    };
    const DwellRun &RunOf(std::size_t k) const;

    std::deque<double> frequencies_;
    std::vector<DwellRun> runs_;
};

}  // namespace ddsctl
