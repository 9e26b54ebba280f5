#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/frequency_words.h"
#include "synth/tuning_word.h"

namespace {

using synth::FrequencyLoadWords;
using synth::SplitTuningWord;
using synth::TuningWord;
using testsupport::FrequencyWords;

class TuningWordTable : public testing::TestWithParam<FrequencyWords> {};

TEST_P(TuningWordTable, GivesTheWordAndTheLoadWords) {
    const FrequencyWords &c = GetParam();
    const std::int32_t word = TuningWord(c.kilohertz);
    EXPECT_EQ(word, c.tuning_word);
    const auto load_words = FrequencyLoadWords(SplitTuningWord(word));
    EXPECT_EQ(std::vector<std::uint16_t>(load_words.begin(), load_words.end()),
              std::vector<std::uint16_t>(c.set_words.begin(), c.set_words.begin() + 4));
}

std::string FrequencyName(const testing::TestParamInfo<FrequencyWords> &info) {
    return testsupport::KilohertzName(info.param.kilohertz);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, TuningWordTable, testing::ValuesIn(testsupport::kFrequencyWords), FrequencyName);
INSTANTIATE_TEST_SUITE_P(NegativeFrequencies, TuningWordTable,
                         testing::ValuesIn(testsupport::kNegativeFrequencyWords), FrequencyName);

// Whole kHz, such as the slider values and the start-up's 16-bit 100, against the exact floor
// worked out in integers.
TEST(TuningWord, WholeKilohertzGiveTheExactFloor) {
    int mismatches = 0;
    for (std::int64_t kilohertz = 0; kilohertz <= 24999; ++kilohertz) {
        const std::int64_t exact = (kilohertz << 32) / 50000;
        if (TuningWord(static_cast<double>(kilohertz)) != exact && ++mismatches <= 5) {
            ADD_FAILURE() << kilohertz << " kHz: " << TuningWord(static_cast<double>(kilohertz)) << ", exactly " << exact;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(TuningWord, EveryNonNegativeWordSplitsIntoBytes) {
    for (const std::int32_t word : {0, 1, 255, 256, 65535, 65536, 0x12345678, 2147483647}) {
        const synth::TuningBytes bytes = SplitTuningWord(word);
        EXPECT_EQ(bytes.byte0 | bytes.byte1 << 8 | bytes.byte2 << 16 | bytes.byte3 << 24, static_cast<std::uint32_t>(word));
        for (const std::uint32_t byte : {bytes.byte0, bytes.byte1, bytes.byte2}) EXPECT_LE(byte, 255u);
        EXPECT_LE(bytes.byte3, 127u);
    }
}

TEST(TuningWord, OverflowsOutsideTheSignedRange) {
    for (const double kilohertz : {25000.0, 25000.000001, 1e9, -25000.000001, -1e9,
                                   std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_THROW(TuningWord(kilohertz), synth::FrequencyOverflow) << kilohertz;
    }
    EXPECT_EQ(TuningWord(-25000), std::numeric_limits<std::int32_t>::min());
}

}  // namespace

namespace {

TEST(TuningWord, TheOverflowNamesTheFrequency) {
    try {
        TuningWord(25000.5);
        FAIL() << "no overflow";
    } catch (const synth::FrequencyOverflow &overflow) {
        EXPECT_EQ(overflow.kilohertz(), 25000.5);
        EXPECT_EQ(std::string(overflow.what()), "The frequency 25000.5 kHz does not fit the synthesizer's tuning word.");
    }
}

}  // namespace

namespace {

// Whether a frequency fits and the word's own check never disagree, at either end of the range.
TEST(TuningWord, FitsExactlyWhereTheWordIsGiven) {
    for (const double clock : {50000.0, 49999.2, 1000.0, 100000.0, 33333.333}) {
        const double half = clock / 2;
        for (const double kilohertz : {0.0, 1.0, half, std::nextafter(half, 0.0), std::nextafter(half, 1e9), -half,
                                       std::nextafter(-half, -1e9), std::numeric_limits<double>::infinity(),
                                       std::nan("")}) {
            bool gives_a_word = true;
            try {
                TuningWord(kilohertz, clock);
            } catch (const synth::FrequencyOverflow &) {
                gives_a_word = false;
            }
            EXPECT_EQ(synth::FitsTuningWord(kilohertz, clock), gives_a_word) << kilohertz << " kHz on " << clock;
        }
    }
}

// The highest fitting frequency makes the largest word, and the next double above it no longer fits.
TEST(TuningWord, TheHighestFittingFrequencyMakesTheLargestWord) {
    for (const double clock : {50000.0, 49999.2, 50000.8, 1000.0, 100000.0, 33333.333}) {
        const double highest = synth::HighestFittingKilohertz(clock);
        EXPECT_EQ(TuningWord(highest, clock), std::numeric_limits<std::int32_t>::max()) << clock;
        EXPECT_FALSE(synth::FitsTuningWord(std::nextafter(highest, INFINITY), clock)) << clock;
        EXPECT_LT(highest, clock / 2) << clock;
    }
    EXPECT_NEAR(synth::MadeKilohertzFor(10000, 49999.2), 9999.999996, 1e-6);
}

}  // namespace
