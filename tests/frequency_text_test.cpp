// Frequencies typed with their units, as the command line reads them.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/case_names.h"
#include "controller/frequency_text.h"

namespace {

struct Taken {
    std::string text;
    double kilohertz;
};

void PrintTo(const Taken &c, std::ostream *out) { *out << '"' << c.text << '"'; }

const Taken kTaken[] = {
    // No unit is kHz; a unit in any letter case, with or without blanks.
    {"1234.5", 1234.5},
    {"1234.5kHz", 1234.5},
    {"1234.5 kHz", 1234.5},
    {"1234.5  KHZ ", 1234.5},
    {"1234.5\tkhz", 1234.5},
    {"1.2345 MHz", 1234.5},
    {".5mhz", 500},
    {"100 Hz", 0.1},
    {"100HZ", 0.1},
    // The unit moves the decimal point, so the number is rounded once, as if typed in kHz:
    // multiplying the read number by 1000 would give 12345.678899999999.
    {"12.3456789 MHz", 12345.6789},
    {"17.123456 MHz", 17123.456},
    {"12345.6789 Hz", 12.3456789},
    // The number is read as a preset is: blanks inside, an exponent.
    {"1 000 Hz", 1},
    {"2.5e3 Hz", 2.5},
    {"1E-3", 0.001},
    {"12 e3 Hz", 12},
    {"+7", 7},
    // The ends of the range.
    {"0", 0},
    {"0 MHz", 0},
    {"-0", 0},
    {"24999.99999", 24999.99999},
    {"24.99999999 MHz", 24999.99999},
    {"24999999.99 Hz", 24999.99999},
};

class ReadFrequencyTakes : public ::testing::TestWithParam<Taken> {};

TEST_P(ReadFrequencyTakes, TheNumberInItsUnit) {
    const control::FrequencyReading reading = control::ReadFrequency(GetParam().text);
    ASSERT_TRUE(reading.ok()) << reading.refusal;
    EXPECT_EQ(reading.kilohertz, GetParam().kilohertz);
}

// A case named by its text.
template <typename Case>
std::string TextName(const testing::TestParamInfo<Case> &info) {
    return testsupport::NumberedName(info.index, info.param.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadFrequencyTakes, ::testing::ValuesIn(kTaken), TextName<Taken>);

struct Refused {
    std::string text;
    std::string refusal;
    std::string name = {};  // for a text too long to name its case
};

void PrintTo(const Refused &c, std::ostream *out) { *out << '"' << c.text << '"'; }

const std::string kNoNumber = " is not a frequency: a number is needed, then optionally Hz, kHz or MHz.";
const std::string kOutOfRange = ": The frequency must be from 0 kHz up to, but not including, 25000 kHz.";
const std::string kReadAsKilohertz = " A number without a unit is read as kHz.";
const std::string kTooSmall = " is not a frequency: its number is not 0 but too close to 0 to be held (below 2.3E-308 kHz).";

const Refused kRefused[] = {
    {"", "\"\"" + kNoNumber},
    {"abc", "\"abc\"" + kNoNumber},
    {"kHz", "\"kHz\"" + kNoNumber},
    {" . ", "\".\"" + kNoNumber},
    {"12 kHzz", "\"12 kHzz\" is not a frequency: \"kHzz\" is not a unit (Hz, kHz or MHz)."},
    {"12 k Hz", "\"12 k Hz\" is not a frequency: \"k Hz\" is not a unit (Hz, kHz or MHz)."},
    {"100,5", "\"100,5\" is not a frequency: \",5\" is not a unit (Hz, kHz or MHz)."},
    {"1.2.3", "\"1.2.3\" is not a frequency: \".3\" is not a unit (Hz, kHz or MHz)."},
    {"5 MHz MHz", "\"5 MHz MHz\" is not a frequency: \"MHz MHz\" is not a unit (Hz, kHz or MHz)."},
    {"25000", "\"25000\"" + kOutOfRange + kReadAsKilohertz},
    {"25 MHz", "\"25 MHz\"" + kOutOfRange},
    {"25000000 Hz", "\"25000000 Hz\"" + kOutOfRange},
    {"-1 Hz", "\"-1 Hz\"" + kOutOfRange},
    {"1e999", "\"1e999\"" + kOutOfRange + kReadAsKilohertz},
    {"-1e999 MHz", "\"-1e999 MHz\"" + kOutOfRange},
    {"1e306 MHz", "\"1e306 MHz\"" + kOutOfRange},
    // Not 0, but no double holds it in kHz: never taken for 0.
    {"1e-999", "\"1e-999\"" + kTooSmall},
    {"1e-306 Hz", "\"1e-306 Hz\"" + kTooSmall},
    {"-0." + std::string(400, '0') + "1 MHz", "\"-0." + std::string(400, '0') + "1 MHz\"" + kTooSmall,
     "minus 0 point 400 zeros then 1 MHz"},
};

class ReadFrequencyRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ReadFrequencyRefuses, SayingWhy) { EXPECT_EQ(control::ReadFrequency(GetParam().text).refusal, GetParam().refusal); }

INSTANTIATE_TEST_SUITE_P(Texts, ReadFrequencyRefuses, ::testing::ValuesIn(kRefused), [](const auto &info) {
    return testsupport::NumberedName(info.index, info.param.name.empty() ? info.param.text : info.param.name);
});

// A step is a size: its sign and range are for the sweep to judge.
TEST(ReadKilohertz, KeepsTheSignAndTheSize) {
    EXPECT_EQ(control::ReadKilohertz("-10 Hz").kilohertz, -0.01);
    EXPECT_EQ(control::ReadKilohertz("30 MHz").kilohertz, 30000);
    EXPECT_EQ(control::ReadKilohertz("0e999999").kilohertz, 0);
    EXPECT_EQ(control::ReadKilohertz("1e999").refusal, "\"1e999\" is not a frequency: its number is too large to be held.");
    EXPECT_EQ(control::ReadKilohertz("1e999").fit, control::NumberFit::kTooLarge);
    EXPECT_FALSE(control::ReadKilohertz("ten").ok());
}

TEST(IsFrequencyUnit, TheThreeUnitsInAnyCase) {
    for (const char *unit : {"Hz", "hz", "kHz", "KHZ", "MHz", "mhz"}) EXPECT_TRUE(control::IsFrequencyUnit(unit)) << unit;
    for (const char *other : {"", "k", "Hzz", "GHz", "10", "kHz "}) EXPECT_FALSE(control::IsFrequencyUnit(other)) << other;
}

TEST(FrequencyText, WritesTheDisplaysNumberWithoutItsBlankAndWithAZeroBeforeAPoint) {
    EXPECT_EQ(control::FrequencyText(1234.5), "1234.5 kHz");
    EXPECT_EQ(control::FrequencyText(0.5), "0.5 kHz");
    EXPECT_EQ(control::PlainNumberText(-0.25), "-0.25");
    EXPECT_EQ(control::FrequencyText(0), "0 kHz");
    EXPECT_EQ(control::FrequencyText(1.5e-5), "1.5E-05 kHz");
}

}  // namespace
