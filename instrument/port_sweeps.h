// The SCPI server's sweeps and lists, run on a thread of their own while the server goes on
// answering: the steps (steps/run_plan.h) go to the port as jobs of its worker, one job a call, so
// that every other client's port work takes its turn between two of them. A job looks whether
// its run was aborted before it sends anything, so that ABORt, *RST and the end of serving win
// over a step that waits its turn; the step in progress is the run's last.
//
// One run at a time. An aborted run may still finish its step while the next is started: that
// one begins once it has.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "instrument/port_worker.h"
#include "steps/sweep_request.h"
#include "steps/port.h"
#include "steps/run_plan.h"

namespace instrument {

// What a run steps through: a sweep, or else the list.
struct StepsToRun {
    std::optional<steps::SweepRequest> sweep;
    std::vector<steps::Step> list;
};

class PortSweeps {
public:
    // `port` is used on the worker's thread alone. `ended` is called from any thread when a run
    // is over or aborted.
    PortSweeps(PortWorker &worker, steps::Port &port, std::function<void()> ended);
    ~PortSweeps();
    PortSweeps(const PortSweeps &) = delete;
    PortSweeps &operator=(const PortSweeps &) = delete;

    // The run's number, from 1; 0 while one goes on.
    std::uint64_t Start(StepsToRun steps, bool continuous);
    bool SetContinuous(bool continuous);  // false when none goes on
    void Abort();
    bool Going() const;
    bool Continuous() const;
    bool Pending(std::uint64_t run) const;  // it goes on and is to end by itself
    // The run ended because a step's words did not go out; true once for each such run.
    bool TakeFailure(std::uint64_t run);

    // Aborts the run and ends the thread: before the worker stops, whose jobs it waits for.
    void Stop();

    struct Run;

private:
    void Loop();
    // False when a step's words did not go out.
    bool Perform(const std::shared_ptr<Run> &run);
    Run *GoingRun() const;  // under mutex_

    PortWorker &worker_;
    steps::Port &port_;
    std::function<void()> ended_;

    mutable std::mutex mutex_;
    std::condition_variable started_;
    std::uint64_t runs_ = 0;
    std::shared_ptr<Run> next_;     // started, not yet begun
    std::shared_ptr<Run> current_;  // on the thread
    std::set<std::uint64_t> failed_;  // not yet taken
    bool stopping_ = false;
    std::thread thread_;  // last: started once the rest is ready
};

}  // namespace instrument
