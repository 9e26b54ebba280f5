#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "case_names.h"
#include "tuning_word.h"

namespace {

using synth::FrequencyLoadWords;
using synth::SplitTuningWord;
using synth::TuningWord;

struct TuningCase {
    double kilohertz;
    std::int32_t tuning_word;
    std::array<std::int32_t, 4> load_words;
};

class TuningWordTable : public testing::TestWithParam<TuningCase> {};

TEST_P(TuningWordTable, GivesTheWordAndTheLoadWords) {
    const TuningCase &c = GetParam();
    const std::int32_t word = TuningWord(c.kilohertz);
    EXPECT_EQ(word, c.tuning_word);
    EXPECT_EQ(FrequencyLoadWords(SplitTuningWord(word)), c.load_words);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, TuningWordTable,
    testing::Values(TuningCase{100, 8589934, {0x306E, 0x2112, 0x3283, 0x2300}},
                    TuningCase{200, 17179869, {0x30DD, 0x2124, 0x3206, 0x2301}},
                    TuningCase{0, 0, {0x3000, 0x2100, 0x3200, 0x2300}},
                    TuningCase{24202, 2078935969, {0x30A1, 0x210B, 0x32EA, 0x237B}},
                    // A fraction rounds down to the step below, never up.
                    TuningCase{100.5, 8632884, {0x3034, 0x21BA, 0x3283, 0x2300}},
                    TuningCase{0.001, 85, {0x3055, 0x2100, 0x3200, 0x2300}},
                    TuningCase{24999.99999, 2147483647, {0x30FF, 0x21FF, 0x32FF, 0x237F}},
                    // Negative words keep the truncating split: bytes 1 and 3 borrow.
                    TuningCase{-1, -85900, {0x3074, 0x20B1, 0x32FF, 0x2300}}),
    [](const testing::TestParamInfo<TuningCase> &info) { return testsupport::KilohertzName(info.param.kilohertz); });

TEST(TuningWord, IntegerAndDoubleHundredAgree) {
    const short hundred = 100;
    EXPECT_EQ(TuningWord(hundred), TuningWord(100.0));
}

TEST(TuningWord, EveryNonNegativeWordSplitsIntoBytes) {
    for (const std::int32_t word : {0, 1, 255, 256, 65535, 65536, 0x12345678, 2147483647}) {
        const synth::TuningBytes bytes = SplitTuningWord(word);
        EXPECT_EQ(bytes.byte0 + (bytes.byte1 << 8) + (bytes.byte2 << 16) + (bytes.byte3 << 24), word);
        for (const std::int32_t byte : {bytes.byte0, bytes.byte1, bytes.byte2}) {
            EXPECT_GE(byte, 0);
            EXPECT_LE(byte, 255);
        }
        EXPECT_LE(bytes.byte3, 127);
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
