// The library's pause: DELAY through the real library, and the wake-up margin that it learns
// from the wake-ups it sees.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/time.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "tirvo/include/TIRVO.h"
#include "tirvo/wake_margin.h"

namespace {

using tirvo::Nanoseconds;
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

}  // namespace
