#include "instrument/port_sweeps.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "process/interruption.h"
#include "steps/plans.h"
#include "steps/sweep.h"

namespace instrument {

struct PortSweeps::Run {
    Run(std::uint64_t number_, StepsToRun steps_, bool continuous_)
        : number(number_), steps(std::move(steps_)), continuous(continuous_) {}

    const std::uint64_t number;
    const StepsToRun steps;
    std::atomic<bool> continuous;
    std::atomic<bool> over{false};  // under PortSweeps::mutex_ when set
    // Set under `mutex`, so that a wait on `changed` sees it.
    std::atomic<bool> aborted{false};
    std::mutex mutex;
    std::condition_variable changed;

    void Abort() {
        {
            std::lock_guard lock(mutex);
            aborted = true;
        }
        changed.notify_all();
    }
};

namespace {

using Run = PortSweeps::Run;

// The port as the run's thread sees it: each call a job of the worker, waited for unless the run
// is aborted meanwhile.
class WorkerPort final : public steps::Port {
public:
    WorkerPort(PortWorker &worker, steps::Port &port, std::shared_ptr<Run> run)
        : worker_(worker), port_(port), run_(std::move(run)) {}

    bool Program(double kilohertz) override {
        return Call([kilohertz](steps::Port &port) { return port.Program(kilohertz); });
    }
    bool Preload(double kilohertz) override {
        return Call([kilohertz](steps::Port &port) { return port.Preload(kilohertz); });
    }
    bool ProgramWithPhase(double kilohertz, double degrees) override {
        return Call([kilohertz, degrees](steps::Port &port) { return port.ProgramWithPhase(kilohertz, degrees); });
    }
    bool PreloadWithPhase(double kilohertz, double degrees) override {
        return Call([kilohertz, degrees](steps::Port &port) { return port.PreloadWithPhase(kilohertz, degrees); });
    }
    std::size_t LastWords() const override { return last_words_; }

private:
    struct Outcome {
        bool done = false;
        bool sent = false;
        std::size_t words = 0;
    };

    bool Call(std::function<bool(steps::Port &port)> call) {
        auto outcome = std::make_shared<Outcome>();
        std::shared_ptr<Run> run = run_;
        steps::Port &port = port_;
        worker_.Post([run, outcome, &port, call = std::move(call)] {
            bool sent = false;
            std::size_t words = 0;
            if (!run->aborted) {
                sent = call(port);
                words = port.LastWords();
            }
            {
                std::lock_guard lock(run->mutex);
                *outcome = {true, sent, words};
            }
            run->changed.notify_all();
        });
        std::unique_lock lock(run->mutex);
        run->changed.wait(lock, [&] { return outcome->done || run->aborted; });
        if (!outcome->done) return false;
        last_words_ = outcome->words;
        return outcome->sent;
    }

    PortWorker &worker_;
    steps::Port &port_;
    std::shared_ptr<Run> run_;
    std::size_t last_words_ = 0;
};

// The run's dwells end when it is aborted; its passes, when it is no longer continuous.
class RunControl final : public steps::Control {
public:
    explicit RunControl(Run &run) : run_(run) {}

    bool Wait(double seconds) override {
        std::unique_lock lock(run_.mutex);
        return !run_.changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return run_.aborted.load(); });
    }
    bool Ending() const override { return run_.aborted || process::TerminationSignal() != 0; }
    bool AnotherPass() const override { return run_.continuous && !run_.aborted; }

private:
    Run &run_;
};

}  // namespace

PortSweeps::PortSweeps(PortWorker &worker, steps::Port &port, std::function<void()> ended)
    : worker_(worker), port_(port), ended_(std::move(ended)), thread_([this] { Loop(); }) {}

PortSweeps::~PortSweeps() { Stop(); }

std::uint64_t PortSweeps::Start(StepsToRun steps, bool continuous) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || GoingRun() != nullptr) return 0;
        number = ++runs_;
        next_ = std::make_shared<Run>(number, std::move(steps), continuous);
    }
    started_.notify_one();
    return number;
}

bool PortSweeps::SetContinuous(bool continuous) {
    std::lock_guard lock(mutex_);
    Run *run = GoingRun();
    if (run == nullptr) return false;
    run->continuous = continuous;
    return true;
}

void PortSweeps::Abort() {
    bool going = false;
    {
        std::lock_guard lock(mutex_);
        going = GoingRun() != nullptr;
        next_.reset();
        if (current_) current_->Abort();
    }
    if (going) ended_();
}

bool PortSweeps::Going() const {
    std::lock_guard lock(mutex_);
    return GoingRun() != nullptr;
}

bool PortSweeps::Continuous() const {
    std::lock_guard lock(mutex_);
    const Run *run = GoingRun();
    return run != nullptr && run->continuous;
}

bool PortSweeps::Pending(std::uint64_t number) const {
    std::lock_guard lock(mutex_);
    const Run *run = GoingRun();
    return run != nullptr && run->number == number && !run->continuous;
}

bool PortSweeps::TakeFailure(std::uint64_t number) {
    std::lock_guard lock(mutex_);
    return failed_.erase(number) != 0;
}

void PortSweeps::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        next_.reset();
        if (current_) current_->Abort();
    }
    started_.notify_one();
    if (thread_.joinable()) thread_.join();
}

PortSweeps::Run *PortSweeps::GoingRun() const {
    if (next_) return next_.get();
    if (current_ && !current_->aborted && !current_->over) return current_.get();
    return nullptr;
}

void PortSweeps::Loop() {
    for (;;) {
        std::shared_ptr<Run> run;
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [this] { return stopping_ || next_ != nullptr; });
            if (stopping_) return;
            run = std::move(next_);
            next_.reset();
            current_ = run;
        }
        const bool failed = !Perform(run);
        {
            std::lock_guard lock(mutex_);
            if (failed) failed_.insert(run->number);
            run->over = true;
            current_.reset();
        }
        ended_();
    }
}

bool PortSweeps::Perform(const std::shared_ptr<Run> &shared) {
    Run &run = *shared;
    WorkerPort port(worker_, port_, shared);
    RunControl control(run);
    const auto ignore = [](const steps::Landed &) {};
    // Passes without end, until the run is no longer continuous.
    steps::Summary summary;
    if (run.steps.sweep) {
        const steps::Sweep sweep(*run.steps.sweep);
        steps::Plan plan = steps::PlanOfSweep(sweep, *run.steps.sweep);
        plan.passes = 0;
        summary = steps::RunPlan(port, plan, ignore, control);
    } else {
        const steps::ListPlan list(run.steps.list);
        summary = steps::RunPlan(port, list.ForPasses(0), ignore, control);
    }
    // A step given up because the run was aborted meanwhile did not fail.
    return summary.outcome != steps::Outcome::kPortFailed || run.aborted;
}

}  // namespace instrument
