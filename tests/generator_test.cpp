// ddsctl's module on one port, on the recording port-line library: what each call sends, what it
// tells (one line each, the text then the library's reason) and what it gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/frequency_words.h"
#include "instrument/generator.h"

namespace {

using Lines = std::vector<std::string>;

class GeneratorTest : public testing::Test {
protected:
    ~GeneratorTest() override {
        for (const char *variable : {"TIRVO_RECORD_FAIL", "TIRVO_RECORD_GONE"}) unsetenv(variable);
    }

    testsupport::RecordingFile recording_;
    Lines told_;
    instrument::Generator generator_{[this](const std::string &message) { told_.push_back(message); }};
};

// The start-up, then the choice of the frequency register handed to the select word.
std::vector<std::uint16_t> StartAt100() {
    std::vector<std::uint16_t> words = testsupport::kInit100Words;
    words.insert(words.end(), {0x6000, 0x9000});
    return words;
}

// The four words that load frequency register 1 (addresses 4 to 7) with the frequency.
std::vector<std::uint16_t> LoadRegister1(double kilohertz) {
    const std::vector<std::uint16_t> &set = testsupport::WordsFor(kilohertz).set_words;
    std::vector<std::uint16_t> words;
    for (std::size_t k = 0; k < 4; ++k) words.push_back(static_cast<std::uint16_t>(set[k] + 0x0400));
    return words;
}

std::vector<std::uint16_t> Join(std::vector<std::uint16_t> first, const std::vector<std::uint16_t> &second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(GeneratorTest, OpensProgramsEachFrequencyAndClosesOnce) {
    ASSERT_TRUE(generator_.Open("COM2"));
    EXPECT_TRUE(generator_.Program(100));
    EXPECT_EQ(generator_.LastWords(), 9u);
    EXPECT_TRUE(generator_.Program(200));
    EXPECT_EQ(generator_.LastWords(), 5u);
    generator_.Close();
    generator_.Close();
    const Lines calls = recording_.Calls();
    EXPECT_EQ(testsupport::Head(calls, 4), testsupport::OpeningCalls("COM2:"));
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(calls, 4)).words,
              Join(Join(StartAt100(), LoadRegister1(200)), {0x6800}));
    EXPECT_EQ(calls.back(), "CLOSECOM");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CLOSECOM"), 1);
    EXPECT_TRUE(told_.empty());
    EXPECT_EQ(generator_.Failure(), "");
}

struct FailureCase {
    const char *name;
    const char *variable;  // what the recording library is told to fail
    const char *told;      // the one line told
};

class GeneratorFails : public GeneratorTest, public testing::WithParamInterface<FailureCase> {};

// A port that cannot be opened, and one whose lines fail from the opening on: the opening gives
// false, the failure is told once, and no later frequency counts as sent.
TEST_P(GeneratorFails, AtTheOpeningTellsOneLineAndSendsNothingAfter) {
    setenv(GetParam().variable, "COM3:", 1);
    EXPECT_FALSE(generator_.Open("COM3"));
    EXPECT_FALSE(generator_.Program(100));
    EXPECT_FALSE(generator_.Program(200));
    EXPECT_EQ(told_, Lines{GetParam().told});
    EXPECT_EQ(generator_.Failure(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Ports, GeneratorFails,
                         testing::Values(FailureCase{"refused", "TIRVO_RECORD_FAIL",
                                                     "COM Interface Error: COM3: refused by the recording library"},
                                         FailureCase{"gone", "TIRVO_RECORD_GONE",
                                                     "COM3 stopped working: COM3: the device is gone"}),
                         [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// Windows' own port beyond COM4, which the library opens as COM1: the message names it as given.
TEST_F(GeneratorTest, NamesThePortAsTheUserGaveIt) {
    setenv("TIRVO_RECORD_GONE", "COM1:", 1);
    instrument::Generator generator([this](const std::string &message) { told_.push_back(message); }, control::kNominalClockKhz,
                                "COM5");
    EXPECT_FALSE(generator.Open("COM1"));
    EXPECT_EQ(told_, Lines{"COM5 stopped working: COM1: the device is gone"});
    EXPECT_EQ(generator.Failure(), told_.front());
}

TEST_F(GeneratorTest, AFrequencyOutsideTheRangeIsToldAndTheNextStillGoesOut) {
    ASSERT_TRUE(generator_.Open("COM1"));
    EXPECT_FALSE(generator_.Program(30000));
    EXPECT_EQ(told_, std::vector<std::string>{"The frequency must be from 0 kHz up to, but not including, 25000 kHz."});
    EXPECT_EQ(generator_.Failure(), told_[0]);
    EXPECT_TRUE(generator_.Program(100));
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(recording_.Calls(), 4)).words, StartAt100());
}

// A frequency loaded ahead makes its step one word; one already in a register needs no load.
TEST_F(GeneratorTest, APreloadedStepIsOneWordAndTwoFrequenciesNeedNoMoreLoads) {
    ASSERT_TRUE(generator_.Open("COM1"));
    EXPECT_TRUE(generator_.Preload(200));  // nothing started yet: nothing to load into
    EXPECT_EQ(generator_.LastWords(), 0u);
    EXPECT_TRUE(generator_.Program(100));
    EXPECT_TRUE(generator_.Preload(200));
    EXPECT_EQ(generator_.LastWords(), 4u);
    for (const double kilohertz : {200, 100, 200, 100}) {
        EXPECT_TRUE(generator_.Preload(kilohertz));
        EXPECT_EQ(generator_.LastWords(), 0u);
        EXPECT_TRUE(generator_.Program(kilohertz));
        EXPECT_EQ(generator_.LastWords(), 1u);
    }
    EXPECT_FALSE(generator_.Preload(30000));  // refused before anything is sent
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(recording_.Calls(), 4)).words,
              Join(Join(StartAt100(), LoadRegister1(200)), {0x6800, 0x6000, 0x6800, 0x6000}));
}

}  // namespace
