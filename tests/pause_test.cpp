// The library's pause: DELAY through the real library, and the two things it learns from the
// wake-ups it sees, the wake-up margin and the rhythm of stalled wake-ups.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/time.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TIRVO.h"
#include "stall_rhythm.h"
#include "wake_margin.h"

namespace {

using tirvo::Nanoseconds;
using tirvo::StallRhythm;
using tirvo::WakeMargin;
using Clock = std::chrono::steady_clock;

constexpr Nanoseconds kMicrosecond = 1000;
constexpr Nanoseconds kMillisecond = 1000000;

// --- DELAY ---------------------------------------------------------------------------------

void TakeSignal(int) {}

// Interrupts the process with SIGALRM every `interval_us` while it lives; the handler is
// installed without SA_RESTART, so every sleep in progress ends with EINTR.
class Interruptions {
public:
    explicit Interruptions(long interval_us) {
        struct sigaction action {};
        action.sa_handler = TakeSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &previous_);
        const itimerval timer {{0, interval_us}, {0, interval_us}};
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    ~Interruptions() {
        const itimerval off {};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
};

struct PauseCase {
    double milliseconds;
    int repeats;
    bool interrupted;  // by a signal every 0.3 ms
};

class DelayLength : public testing::TestWithParam<PauseCase> {};

TEST_P(DelayLength, IsNeverShorterThanAsked) {
    const PauseCase &c = GetParam();
    std::optional<Interruptions> interruptions;
    if (c.interrupted) interruptions.emplace(300);
    const auto asked = std::chrono::nanoseconds(static_cast<Nanoseconds>(std::ceil(c.milliseconds * 1e6)));
    for (int i = 0; i < c.repeats; ++i) {
        const auto start = Clock::now();
        DELAY(c.milliseconds);
        const auto took = Clock::now() - start;
        ASSERT_GE(took, asked) << "pause " << i;
    }
}

std::string PauseName(const testing::TestParamInfo<PauseCase> &info) {
    const std::string name = std::to_string(std::llround(info.param.milliseconds * 1e6)) + "Nanoseconds";
    return name + (info.param.interrupted ? "Interrupted" : "");
}

INSTANTIATE_TEST_SUITE_P(Lengths, DelayLength,
                         testing::Values(PauseCase{0.1, 500, false},   // the driver's pause
                                         PauseCase{0.0005, 200, false},
                                         PauseCase{0.03, 200, false},
                                         PauseCase{2.5, 4, false},
                                         PauseCase{0.1, 300, true},
                                         PauseCase{5.0, 3, true}),
                         PauseName);

TEST(Delay, NothingToWaitForReturnsAtOnce) {
    const auto start = Clock::now();
    for (const double nothing : {0.0, -1.0, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        DELAY(nothing);
    }
    // Generous: only a pause that waits for something (years, for a length taken as huge) could
    // take this long.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST(Delay, GivesTheThreadItsTimerSlackBack) {
    const int previous = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, 123456, 0, 0, 0), 0);
    DELAY(0.1);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 123456);
    prctl(PR_SET_TIMERSLACK, previous, 0, 0, 0);
}

// --- WakeMargin ----------------------------------------------------------------------------

// Latencies spread evenly over [low, high], in an order that does not repeat for 97 steps.
Nanoseconds EvenLatency(Nanoseconds low, Nanoseconds high, int step) {
    return low + (step * 37 % 97) * (high - low) / 96;
}

struct SpreadCase {
    Nanoseconds low;
    Nanoseconds high;
};

class MarginSettling : public testing::TestWithParam<SpreadCase> {};

TEST_P(MarginSettling, SettlesWhereTheWantedShareOfWakeUpsComesLater) {
    const SpreadCase &c = GetParam();
    WakeMargin margin;
    for (int step = 0; step < 5000; ++step) margin.Note(EvenLatency(c.low, c.high, step));
    int later = 0;
    constexpr int kCounted = 2000;
    for (int step = 5000; step < 5000 + kCounted; ++step) {
        const Nanoseconds latency = EvenLatency(c.low, c.high, step);
        if (latency > margin.value()) ++later;
        margin.Note(latency);
    }
    const double wanted = static_cast<double>(WakeMargin::kFall) / (WakeMargin::kRise + WakeMargin::kFall);
    EXPECT_NEAR(static_cast<double>(later) / kCounted, wanted, 0.05);
    EXPECT_GE(margin.value(), 0);
    EXPECT_LE(margin.value(), WakeMargin::kLongest);
}

std::string SpreadName(const testing::TestParamInfo<SpreadCase> &info) {
    return "From" + std::to_string(info.param.low / kMicrosecond) + "To" +
           std::to_string(info.param.high / kMicrosecond) + "Microseconds";
}

INSTANTIATE_TEST_SUITE_P(Machines, MarginSettling,
                         testing::Values(SpreadCase{2 * kMicrosecond, 6 * kMicrosecond},     // quiet
                                         SpreadCase{15 * kMicrosecond, 24 * kMicrosecond},   // virtual
                                         SpreadCase{5 * kMicrosecond, 45 * kMicrosecond}),   // busy
                         SpreadName);

TEST(WakeMargin, NeverGrowsBeyondItsLongestNorBelowZero) {
    WakeMargin margin;
    for (int i = 0; i < 1000; ++i) margin.Note(10 * kMillisecond);
    EXPECT_EQ(margin.value(), WakeMargin::kLongest);
    for (int i = 0; i < 10000; ++i) margin.Note(0);
    EXPECT_EQ(margin.value(), 0);
}

TEST(WakeMargin, OneOutlierMovesItByOneStepOnly) {
    WakeMargin margin;
    for (int i = 0; i < 2000; ++i) margin.Note(EvenLatency(10 * kMicrosecond, 20 * kMicrosecond, i));
    const Nanoseconds settled = margin.value();
    margin.Note(5 * kMillisecond);
    EXPECT_EQ(margin.value(), settled + WakeMargin::kRise);
}

TEST(WakeMargin, FollowsAMachineThatBecomesBusy) {
    WakeMargin margin;
    for (int i = 0; i < 2000; ++i) margin.Note(EvenLatency(2 * kMicrosecond, 6 * kMicrosecond, i));
    ASSERT_LT(margin.value(), 8 * kMicrosecond);
    int steps = 0;
    while (margin.value() < 30 * kMicrosecond && steps < 100) margin.Note(EvenLatency(30 * kMicrosecond, 35 * kMicrosecond, steps++));
    EXPECT_LT(steps, 100) << "the margin did not reach the new latencies";
}

// --- StallRhythm ---------------------------------------------------------------------------

constexpr Nanoseconds kPeriod = 10 * kMillisecond;
constexpr Nanoseconds kStretch = 150 * kMicrosecond;  // how long a stall holds a wake-up back
constexpr Nanoseconds kStart = 1000 * kMillisecond;

// A machine that holds wake-ups back in the kStretch before kStart + shift + n kPeriod: a pause
// that plans to wake in there runs only at the end of the stretch. The end scatters by up to
// ±40 µs from period to period unless `steady`.
struct Machine {
    Nanoseconds shift = 0;
    bool steady = false;

    Nanoseconds StretchEnd(int period) const {
        const Nanoseconds scatter = steady ? 0 : (period * 53 % 9 - 4) * 10 * kMicrosecond;
        return kStart + shift + period * kPeriod + scatter;
    }

    // Where a pause plans to wake in stretch `period`: 50 to 150 µs before its end.
    Nanoseconds PlannedWakeUp(int period) const {
        return StretchEnd(period) - kStretch + (period * 31 % 11) * 10 * kMicrosecond;
    }

    void StallIn(StallRhythm &rhythm, int period) const {
        rhythm.NoteStall(StretchEnd(period), StretchEnd(period) - PlannedWakeUp(period));
    }

    // Whether the pause of stretch `period` is kept awake there by a window.
    bool StaysAwake(const StallRhythm &rhythm, int period) const {
        const Nanoseconds planned = PlannedWakeUp(period);
        const auto window = rhythm.StallAhead(planned - 100 * kMicrosecond, planned);
        return window && window->start <= planned && window->end > planned;
    }

    // Lives through periods [from, until) as the pauses do, a stall for each pause that no window
    // keeps awake, and gives the share of the time the pauses could have been held back that
    // they were. With `seen`, the rhythm learns from the stalls.
    double HeldShare(StallRhythm &rhythm, int from, int until, bool seen = true) const {
        Nanoseconds held = 0;
        Nanoseconds could = 0;
        for (int period = from; period < until; ++period) {
            const Nanoseconds length = StretchEnd(period) - PlannedWakeUp(period);
            could += length;
            if (StaysAwake(rhythm, period)) continue;
            held += length;
            if (seen) StallIn(rhythm, period);
        }
        return static_cast<double>(held) / could;
    }
};

// Only the probed stretches, one in kProbeEvery, and a little more.
constexpr double kFollowedShare = 1.0 / StallRhythm::kProbeEvery + 0.07;

struct TimelineCase {
    const char *name;
    std::vector<Nanoseconds> ends;  // of the stalls, each kStretch long
    bool sets_a_rhythm;
};

class RhythmFinding : public testing::TestWithParam<TimelineCase> {};

TEST_P(RhythmFinding, TakesOnlyThreeEqualIntervalsOfAPeriodWorthFollowing) {
    const TimelineCase &c = GetParam();
    StallRhythm rhythm;
    for (const Nanoseconds end : c.ends) rhythm.NoteStall(end, kStretch);
    EXPECT_EQ(rhythm.locked(), c.sets_a_rhythm);
    if (c.sets_a_rhythm) {
        EXPECT_NEAR(static_cast<double>(rhythm.period()), static_cast<double>(c.ends.back() - c.ends.end()[-2]),
                    static_cast<double>(StallRhythm::kTolerance));
    }
}

std::string TimelineName(const testing::TestParamInfo<TimelineCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Timelines, RhythmFinding,
    testing::Values(
        TimelineCase{"Steady", {kStart, kStart + kPeriod, kStart + 2 * kPeriod}, true},
        TimelineCase{"Scattered", {Machine{}.StretchEnd(0), Machine{}.StretchEnd(1), Machine{}.StretchEnd(2)}, true},
        TimelineCase{"TwoStallsOfOneStretchCountOnce",
                     {kStart, kStart + 140 * kMicrosecond, kStart + kPeriod, kStart + 2 * kPeriod}, true},
        TimelineCase{"StrayStallThenSteady",
                     {kStart - 3700 * kMicrosecond, kStart, kStart + kPeriod, kStart + 2 * kPeriod}, true},
        TimelineCase{"OnlyTwo", {kStart, kStart + kPeriod}, false},
        TimelineCase{"Irregular", {kStart, kStart + 3100 * kMicrosecond, kStart + 10800 * kMicrosecond}, false},
        TimelineCase{"UnequalIntervals", {kStart, kStart + kPeriod, kStart + 3 * kPeriod}, false},
        TimelineCase{"TooShortAPeriod", {kStart, kStart + kMillisecond, kStart + 2 * kMillisecond}, false},
        TimelineCase{"TooLongAPeriod", {kStart, kStart + 200 * kMillisecond, kStart + 400 * kMillisecond}, false}),
    TimelineName);

TEST(StallRhythm, StallsTooLongForAWindowSetNoRhythm) {
    StallRhythm rhythm;
    for (int period = 0; period < 3; ++period) rhythm.NoteStall(Machine{}.StretchEnd(period), 3 * kMillisecond);
    EXPECT_FALSE(rhythm.locked());
}

TEST(StallRhythm, WindowsCoverTheStretchesAndNothingBetween) {
    const Machine machine {0, true};
    StallRhythm rhythm;
    EXPECT_EQ(machine.HeldShare(rhythm, 0, 3), 1.0);
    machine.HeldShare(rhythm, 3, 100);
    EXPECT_LE(machine.HeldShare(rhythm, 100, 200, false), kFollowedShare);
    for (int period = 100; period < 200; ++period) {
        const Nanoseconds between = machine.StretchEnd(period) + kPeriod / 2;
        EXPECT_FALSE(rhythm.StallAhead(between, between + 100 * kMicrosecond)) << period;
        const auto window = rhythm.StallAhead(between, between + kPeriod);
        if (window) {
            EXPECT_LE(window->end - window->start, kPeriod / StallRhythm::kPeriodsPerWindow);
        }
    }
}

// Once pauses stay awake across the stretches, they see the stretches only when probing them or
// when a window is off; the rhythm must still be placed well long after the last stall seen.
TEST(StallRhythm, FollowsTheRhythmWhilePausesStayAwakeAcrossIt) {
    const Machine machine;
    StallRhythm rhythm;
    machine.HeldShare(rhythm, 0, 300);
    EXPECT_LE(machine.HeldShare(rhythm, 300, 400), kFollowedShare);
    EXPECT_LE(machine.HeldShare(rhythm, 600, 700, false), kFollowedShare);  // two seconds unseen
}

TEST(StallRhythm, StrayStallsLeaveItInPlace) {
    const Machine machine;
    StallRhythm rhythm;
    machine.HeldShare(rhythm, 0, 200);
    std::minstd_rand strays(7);
    std::uniform_int_distribution<Nanoseconds> apart(kMillisecond, 20 * kMillisecond);
    Nanoseconds stray = machine.StretchEnd(200) + apart(strays);
    double held = 0;
    for (int period = 200; period < 400; ++period) {
        held += machine.HeldShare(rhythm, period, period + 1);
        for (; stray < machine.StretchEnd(period + 1); stray += apart(strays)) {
            rhythm.NoteStall(stray, 80 * kMicrosecond);
        }
    }
    EXPECT_TRUE(rhythm.locked());
    EXPECT_LE(held / 200, kFollowedShare);
}

TEST(StallRhythm, ARhythmThatMovesIsFoundAgain) {
    StallRhythm rhythm;
    Machine{}.HeldShare(rhythm, 0, 200);
    const Machine moved {4 * kMillisecond};
    moved.HeldShare(rhythm, 200, 300);
    EXPECT_LE(moved.HeldShare(rhythm, 300, 400, false), kFollowedShare);
    EXPECT_EQ(Machine{}.HeldShare(rhythm, 300, 400, false), 1.0);
}

}  // namespace
