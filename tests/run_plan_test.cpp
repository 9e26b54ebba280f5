// The stepping engine on a port of the test's own whose calls take the time the test gives them:
// the time left and the closing figures come from the typical step, so one slow load (a port
// that waited for the system once) neither stretches the estimate nor is blamed on every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "steps/run_plan.h"
#include "steps/typical_duration.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Each call takes `usual`; the preload after step `slow_after` (from 1) takes `slow` instead. It
// keeps what each step's calls (its switch and the load before it) really took.
class TimedPort final : public steps::Port {
public:
    TimedPort(std::chrono::milliseconds usual, std::chrono::milliseconds slow, std::size_t slow_after)
        : usual_(usual), slow_(slow), slow_after_(slow_after) {}

    bool Program(double) override {
        const Clock::time_point begun = Clock::now();
        std::this_thread::sleep_for(usual_);
        ++programs_;
        if (programs_ > 1) step_seconds.push_back(load_seconds_ + Seconds(Clock::now() - begun));
        return true;
    }
    bool Preload(double) override {
        const Clock::time_point begun = Clock::now();
        std::this_thread::sleep_for(programs_ == slow_after_ ? slow_ : usual_);
        load_seconds_ = Seconds(Clock::now() - begun);
        return true;
    }
    bool ProgramWithPhase(double kilohertz, double) override { return Program(kilohertz); }
    bool PreloadWithPhase(double kilohertz, double) override { return Preload(kilohertz); }
    std::size_t LastWords() const override { return 4; }

    std::vector<double> step_seconds;  // of each step after the first

private:
    std::chrono::milliseconds usual_, slow_;
    std::size_t slow_after_;
    std::size_t programs_ = 0;
    double load_seconds_ = 0;
};

class Sleeping final : public steps::Control {
public:
    bool Wait(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return true;
    }
    bool Ending() const override { return false; }
};

steps::Plan Steps(std::uint64_t count, double dwell_seconds) {
    steps::Plan plan;
    plan.steps = count;
    plan.step = [dwell_seconds](std::uint64_t k) { return steps::Step{1000.0 + static_cast<double>(k), dwell_seconds, std::nullopt}; };
    plan.seconds_after = [count, dwell_seconds](std::uint64_t k) { return static_cast<double>(count - 1 - k) * dwell_seconds; };
    return plan;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct StepsRun {
    steps::Summary summary;
    std::vector<steps::Landed> landed;
};

StepsRun RunOn(TimedPort &port, const steps::Plan &plan) {
    StepsRun run;
    Sleeping control;
    run.summary = steps::RunPlan(port, plan, [&](const steps::Landed &landed) { run.landed.push_back(landed); }, control);
    return run;
}

// Steps far slower than their dwell, one of them slower still: the time left after it counts
// the steps to come at the typical step's time, not at the slow one's.
TEST(RunPlan, TheTimeLeftCountsTheStepsToComeAtTheTypicalStepsTime) {
    TimedPort port(std::chrono::milliseconds(2), std::chrono::milliseconds(80), 3);
    const StepsRun run = RunOn(port, Steps(12, 1e-6));
    ASSERT_EQ(run.summary.outcome, steps::Outcome::kDone);
    ASSERT_EQ(run.landed.size(), 12u);
    ASSERT_EQ(port.step_seconds.size(), 11u);
    const double typical = Median(port.step_seconds);
    const double slow = *std::max_element(port.step_seconds.begin(), port.step_seconds.end());
    ASSERT_GT(slow, 4 * typical) << "the slow load was not slow enough to tell anything";
    // Step 5, right after the slow one, with 7 steps to come.
    const steps::Landed &after_slow = run.landed[4];
    ASSERT_TRUE(after_slow.seconds_left);
    EXPECT_LT(*after_slow.seconds_left, 7 * (typical + slow) / 2);
    EXPECT_GT(*after_slow.seconds_left, 7 * typical / 2);
}

// Of the steps that came late, the closing figures tell how many and what such a step typically
// took; the slow one is one of them, not their measure.
TEST(RunPlan, TellsHowManyStepsCameLateAndTheirTypicalTime) {
    TimedPort port(std::chrono::milliseconds(2), std::chrono::milliseconds(80), 3);
    const StepsRun run = RunOn(port, Steps(12, 1e-6));
    const std::size_t told_behind =
        static_cast<std::size_t>(std::count_if(run.landed.begin(), run.landed.end(), [](const steps::Landed &l) { return l.behind; }));
    EXPECT_EQ(run.summary.steps_behind, told_behind);
    EXPECT_GT(told_behind, 0u);
    const double typical = Median(port.step_seconds);
    const double slow = *std::max_element(port.step_seconds.begin(), port.step_seconds.end());
    EXPECT_LT(run.summary.behind_step_seconds, (typical + slow) / 2);
    EXPECT_GT(run.summary.behind_step_seconds, typical / 2);
    EXPECT_GE(run.summary.most_late_seconds, slow / 2);
}

// On a dwell the port keeps up with, only the steps after the slow load come late, until the
// schedule is caught up again.
TEST(RunPlan, OnlyTheStepsThatCameLateCount) {
    TimedPort port(std::chrono::milliseconds(1), std::chrono::milliseconds(150), 3);
    const StepsRun run = RunOn(port, Steps(16, 0.03));
    EXPECT_GT(run.summary.steps_behind, 0u);
    EXPECT_LT(run.summary.steps_behind, 15u);
    EXPECT_FALSE(run.landed.back().behind);
}

// The median to within the buckets' one percent, whatever the order and however far out one is.
TEST(TypicalDuration, IsTheMedianToWithinOnePercent) {
    struct Case {
        std::vector<double> seconds;
        double median;
    };
    const Case cases[] = {
        {{0.035}, 0.035},
        {{0.035, 0.035, 0.036, 0.034, 5.0}, 0.035},
        {{5.0, 0.001, 0.001}, 0.001},
        {{2e-7, 3e-7, 1e-6}, 1e-6},  // below a microsecond: counted as one
        {{1e-4, 2e-4, 3e-4, 4e-4, 5e-4, 6e-4, 7e-4}, 4e-4},
    };
    for (const Case &c : cases) {
        steps::TypicalDuration typical;
        for (const double seconds : c.seconds) typical.Add(seconds);
        EXPECT_NEAR(typical.Median(), c.median, 0.01 * c.median) << testing::PrintToString(c.seconds);
        EXPECT_EQ(typical.count(), c.seconds.size());
    }
    EXPECT_EQ(steps::TypicalDuration().Median(), 0);
}

}  // namespace
