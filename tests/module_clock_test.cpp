// The module's clock: how it is read, and how the tuning word and the range follow it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/case_names.h"
#include "controller/module_clock.h"
#include "controller/frequency_range.h"
#include "synth/tuning_word.h"

namespace {

struct ClockCase {
    std::string text;
    double kilohertz;  // 0: refused
};

void PrintTo(const ClockCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

const ClockCase kClockCases[] = {
    {"49999.2kHz", 49999.2},
    {"49.9992 MHz", 49999.2},
    {"49999200 Hz", 49999.2},
    {"49999.2", 49999.2},  // no unit: kHz, as every frequency of ddsctl
    {"-16ppm", 49999.2},
    {" +16 PPM ", 50000.8},
    {"0ppm", 50000},
    {"1000ppm", 50050},
    {"-1000ppm", 49950},
    {"1MHz", 1000},
    {"100MHz", 100000},
    // Out of the sane range, or not a clock at all.
    {"1001ppm", 0},
    {"-1000.5ppm", 0},
    {"0.999MHz", 0},
    {"100.001MHz", 0},
    {"0", 0},
    {"-50MHz", 0},
    {"1e999", 0},
    {"ppm", 0},
    {"16ppmx", 0},
    {"16 ppm ppm", 0},
    {"fast", 0},
    {"50MHz!", 0},
    {"", 0},
};

class ModuleClockReads : public testing::TestWithParam<ClockCase> {};

TEST_P(ModuleClockReads, AFrequencyOrAnOffsetInItsRange) {
    const control::ClockReading reading = control::ReadModuleClock(GetParam().text);
    if (GetParam().kilohertz == 0) {
        EXPECT_FALSE(reading.ok()) << reading.kilohertz;
        EXPECT_EQ(reading.refusal.front(), '"');
    } else {
        EXPECT_TRUE(reading.ok()) << reading.refusal;
        EXPECT_NEAR(reading.kilohertz, GetParam().kilohertz, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ModuleClockReads, testing::ValuesIn(kClockCases),
                         [](const auto &info) { return testsupport::NumberedName(info.index, info.param.text); });

TEST(ModuleClock, TheSettingIsNominalWhenUnsetAndNamedInItsRefusal) {
    EXPECT_EQ(control::ClockFromSetting(nullptr).kilohertz, 50000);
    EXPECT_EQ(control::ClockFromSetting("").kilohertz, 50000);
    EXPECT_EQ(control::ClockFromSetting("49.9992MHz").kilohertz, 49999.2);
    EXPECT_EQ(control::ClockFromSetting("2000ppm").refusal,
              "DDS_CLOCK \"2000ppm\": the module's clock must be from 1 MHz to 100 MHz, or an offset from 50 MHz of "
              "at most 1000 ppm either way.");
}

// The setting's text reads back as the same clock to the thousandth of a hertz.
TEST(ModuleClock, TheSettingTextReadsBackToAThousandthOfAHertz) {
    for (const auto &[clock, text] : {std::pair{49999.2, "49999.2kHz"}, std::pair{50000.0, "50000kHz"},
                                      std::pair{49999.2000116, "49999.200012kHz"}, std::pair{1000.0000004, "1000kHz"}}) {
        EXPECT_EQ(control::ClockSettingText(clock), text);
        EXPECT_NEAR(control::ReadModuleClock(control::ClockSettingText(clock)).kilohertz, clock, 0.5e-6);
    }
}

TEST(ModuleClock, TheTuningWordFollowsTheClock) {
    // Worked out with exact fractions: floor(f / clock x 2^32).
    EXPECT_EQ(synth::TuningWord(10000, 49999.2), 859007203);
    EXPECT_EQ(synth::TuningWord(10000), 858993459);
    EXPECT_EQ(synth::TuningWord(12345.678, 50000.8), 1060468697);
    EXPECT_EQ(synth::TuningWord(1, 1000), 4294967);
    EXPECT_NEAR(synth::MadeKilohertz(859007203, 49999.2), 9999.999996, 1e-6);
}

// Half the clock is the limit, and the range and the tuning word agree on either side of it.
TEST(ModuleClock, TheRangeEndsAtHalfTheClockWhereTheTuningWordNoLongerFits) {
    for (const double clock : {50000.0, 49999.2, 50000.8, 1000.0, 100000.0, 33333.333}) {
        const double limit = control::FrequencyLimitKhz(clock);
        EXPECT_FALSE(control::FrequencyInRange(limit, clock)) << clock;
        EXPECT_THROW(synth::TuningWord(limit, clock), synth::FrequencyOverflow) << clock;
        for (double below = std::nextafter(limit, 0.0), k = 0; k < 4; ++k, below = std::nextafter(below, 0.0)) {
            if (control::FrequencyInRange(below, clock)) {
                EXPECT_NO_THROW(synth::TuningWord(below, clock)) << clock;
            } else {
                EXPECT_THROW(synth::TuningWord(below, clock), synth::FrequencyOverflow) << clock;
            }
        }
        EXPECT_TRUE(control::FrequencyInRange(limit - 0.001, clock)) << clock;
        EXPECT_FALSE(control::FrequencyInRange(-0.001, clock));
        EXPECT_FALSE(control::FrequencyInRange(std::numeric_limits<double>::quiet_NaN(), clock));
    }
    EXPECT_EQ(control::RangeRefusal(49999.2), "The frequency must be from 0 kHz up to, but not including, 24999.6 kHz.");
    EXPECT_EQ(control::RangeRefusal(), "The frequency must be from 0 kHz up to, but not including, 25000 kHz.");
}

// The clock that makes the measured frequency with the tuning word that made SET.
TEST(ModuleClock, CalibrationScalesTheClockByWhatWasMeasured) {
    EXPECT_DOUBLE_EQ(control::CalibratedClockKhz(50000, 10000, 9999.84), 49999.2);
    EXPECT_DOUBLE_EQ(control::CalibratedClockKhz(49999.2, 1000, 1000), 49999.2);
}

}  // namespace
