// The opening's figures for an adapter that emulates the break: what it took, never less than
// what was measured, and about how long one frequency change will take.
#include <gtest/gtest.h>

#include <string>

#include "tirvo/break_timing.h"

namespace {

using tirvo::Nanoseconds;
using tirvo::Rounding;

struct DurationCase {
    const char *name;
    Nanoseconds duration;
    Rounding rounding;
    const char *text;
};

class Duration : public testing::TestWithParam<DurationCase> {};

TEST_P(Duration, IsWrittenInItsUnitRoundedAsAsked) {
    EXPECT_EQ(tirvo::ReadableDuration(GetParam().duration, GetParam().rounding), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Duration,
    testing::Values(DurationCase{"WholeMillisecondsUp", 30'000'000, Rounding::kUp, "30 ms"},
                    DurationCase{"AHairMoreIsTheNextMillisecond", 30'001'000, Rounding::kUp, "31 ms"},
                    DurationCase{"NearestMillisecond", 30'400'000, Rounding::kNearest, "30 ms"},
                    DurationCase{"TenthsOfASecondUp", 1'210'000'000, Rounding::kUp, "1.3 s"},
                    DurationCase{"NearestTenth", 1'240'000'000, Rounding::kNearest, "1.2 s"},
                    DurationCase{"WholeSecondsUp", 19'100'000'000, Rounding::kUp, "20 s"},
                    DurationCase{"MinutesUp", 190'000'000'000, Rounding::kUp, "3.2 min"}),
    [](const testing::TestParamInfo<DurationCase> &info) { return std::string(info.param.name); });

TEST(EmulatedBreakNotice, TellsNoLessThanTheBreakTookAndTheChangeItMakesOf80ClockPulses) {
    tirvo::OpeningLineTimes times;
    times.modem_lines = 100'000;
    times.break_set = 400'000;
    times.break_clear = 240'100'000;
    ASSERT_TRUE(tirvo::BreakIsEmulated(times));
    // 80 × 240.5 ms + 95 × 0.1 ms + 34 ms = 19.28 s
    EXPECT_EQ(tirvo::EmulatedBreakNotice(times),
              "the adapter emulates the break (setting and clearing it took 241 ms), so one frequency change will "
              "take about 19 s");
}

}  // namespace
