// The words and line levels that the driver produces, seen through the recording port-line
// library, which the driver reaches by the real loading path.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "tests/support/call_log.h"
#include "tests/support/case_names.h"
#include "synth/driver.h"
#include "tests/support/frequency_words.h"
#include "synth/tuning_word.h"

namespace {

using testsupport::DecodeWords;
using testsupport::LineCalls;
using testsupport::RecordingFile;

class LineProtocol : public testing::Test {
protected:
    RecordingFile recording;
};

std::vector<int> RtsLevels(const std::vector<std::string> &calls) {
    std::vector<int> levels;
    for (const std::string &call : calls) {
        if (call.rfind("RTS ", 0) == 0) levels.push_back(std::stoi(call.substr(4)));
    }
    return levels;
}

TEST_F(LineProtocol, OneWordFollowsTheStepTable) {
    synth::SendWord(0x306E);
    std::vector<std::string> expected = {"TXD 0", "P", "DTR 1", "P"};
    for (int bit = 15; bit >= 0; --bit) {
        const int data = (0x306E >> bit) & 1;
        for (const char *step : {data != 0 ? "RTS 0" : "RTS 1", "P", "TXD 1", "P", "TXD 0", "P", "P"}) {
            expected.push_back(step);
        }
    }
    for (const char *step : {"P", "DTR 0", "P"}) expected.push_back(step);

    std::vector<std::string> calls = recording.Calls();
    for (std::string &call : calls) {
        if (call == "DELAY 0.10000000000000001") call = "P";
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "P"), 68);
    EXPECT_EQ(LineCalls(recording.Calls()).size(), 51u);
}

struct RtsCase {
    std::int32_t word;
    std::vector<int> rts_levels;
};

class RtsLevelTable : public LineProtocol, public testing::WithParamInterface<RtsCase> {};

TEST_P(RtsLevelTable, CarriesTheComplementOfEachBitFromBit15Down) {
    synth::SendWord(GetParam().word);
    const std::vector<std::string> calls = recording.Calls();
    EXPECT_EQ(RtsLevels(calls), GetParam().rts_levels);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TXD 1"), 16);
}

INSTANTIATE_TEST_SUITE_P(
    Words, RtsLevelTable,
    testing::Values(RtsCase{0x306E, {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1}},
                    RtsCase{0x8000, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                    RtsCase{0xF800, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                    // Bits above bit 15 are not sent.
                    RtsCase{0x7F800, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}),
    [](const testing::TestParamInfo<RtsCase> &info) {
        std::ostringstream name;
        name << "Word" << std::hex << std::uppercase << info.param.word;
        return name.str();
    });

using testsupport::FrequencyWords;

class Sequences : public LineProtocol, public testing::WithParamInterface<FrequencyWords> {};

TEST_P(Sequences, SetFrequencySendsFiveWords) {
    synth::SetFrequency(GetParam().kilohertz);
    const testsupport::LineDecoding decoded = DecodeWords(recording.Calls());
    EXPECT_EQ(decoded.words, GetParam().set_words);
    EXPECT_EQ(decoded.faults, std::vector<std::string>{});
    EXPECT_EQ(recording.Calls().size(), testsupport::kSetFrequencyCalls);
}

TEST_P(Sequences, InitSynthesizerWrapsThemInResetAndRun) {
    synth::InitSynthesizer(GetParam().kilohertz);
    const testsupport::LineDecoding decoded = DecodeWords(recording.Calls());
    EXPECT_EQ(decoded.words, testsupport::InitWords(GetParam()));
    EXPECT_EQ(decoded.faults, std::vector<std::string>{});
    EXPECT_EQ(recording.Calls().size(), testsupport::kInitSynthesizerCalls);
    // Both sequences leave the lines at DTR 0, RTS 1, TXD 0.
    const std::vector<std::string> lines = LineCalls(recording.Calls());
    EXPECT_EQ(testsupport::Last(lines), "DTR 0");
    const std::vector<int> rts = RtsLevels(lines);
    ASSERT_FALSE(rts.empty());
    EXPECT_EQ(rts.back(), 1);
}

std::string FrequencyName(const testing::TestParamInfo<FrequencyWords> &info) {
    return testsupport::KilohertzName(info.param.kilohertz);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, Sequences, testing::ValuesIn(testsupport::kFrequencyWords), FrequencyName);
INSTANTIATE_TEST_SUITE_P(NegativeFrequencies, Sequences, testing::ValuesIn(testsupport::kNegativeFrequencyWords),
                         FrequencyName);

TEST_F(LineProtocol, OverflowSendsNothingAtAll) {
    for (const double kilohertz : {25000.0, 30000.0, -25001.0}) {
        EXPECT_THROW(synth::SetFrequency(kilohertz), synth::FrequencyOverflow);
        EXPECT_THROW(synth::InitSynthesizer(kilohertz), synth::FrequencyOverflow);
    }
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

}  // namespace
