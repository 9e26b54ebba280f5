// The words and line levels that the driver produces, seen through the recording port-line
// library, which the driver reaches by the real loading path.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "call_log.h"
#include "case_names.h"
#include "driver.h"
#include "tuning_word.h"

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

struct SequenceCase {
    double kilohertz;
    std::vector<std::uint16_t> set_words;
};

class Sequences : public LineProtocol, public testing::WithParamInterface<SequenceCase> {};

TEST_P(Sequences, SetFrequencySendsFiveWords) {
    synth::SetFrequency(GetParam().kilohertz);
    const testsupport::LineDecoding decoded = DecodeWords(recording.Calls());
    EXPECT_EQ(decoded.words, GetParam().set_words);
    EXPECT_EQ(decoded.faults, std::vector<std::string>{});
}

TEST_P(Sequences, InitSynthesizerWrapsThemInResetAndRun) {
    synth::InitSynthesizer(GetParam().kilohertz);
    std::vector<std::uint16_t> expected = {0xF800};
    expected.insert(expected.end(), GetParam().set_words.begin(), GetParam().set_words.end());
    expected.push_back(0xC000);
    const testsupport::LineDecoding decoded = DecodeWords(recording.Calls());
    EXPECT_EQ(decoded.words, expected);
    EXPECT_EQ(decoded.faults, std::vector<std::string>{});
    // Both sequences leave the lines at DTR 0, RTS 1, TXD 0.
    const std::vector<std::string> lines = LineCalls(recording.Calls());
    EXPECT_EQ(lines.back(), "DTR 0");
    EXPECT_EQ(RtsLevels(lines).back(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, Sequences,
    testing::Values(SequenceCase{100, {0x306E, 0x2112, 0x3283, 0x2300, 0x8000}},
                    SequenceCase{200, {0x30DD, 0x2124, 0x3206, 0x2301, 0x8000}},
                    SequenceCase{0, {0x3000, 0x2100, 0x3200, 0x2300, 0x8000}},
                    SequenceCase{24202, {0x30A1, 0x210B, 0x32EA, 0x237B, 0x8000}},
                    SequenceCase{100.5, {0x3034, 0x21BA, 0x3283, 0x2300, 0x8000}},
                    SequenceCase{0.001, {0x3055, 0x2100, 0x3200, 0x2300, 0x8000}},
                    SequenceCase{24999.99999, {0x30FF, 0x21FF, 0x32FF, 0x237F, 0x8000}}),
    [](const testing::TestParamInfo<SequenceCase> &info) { return testsupport::KilohertzName(info.param.kilohertz); });

TEST_F(LineProtocol, SequencesHaveTheirLength) {
    synth::SetFrequency(100);
    const auto set_calls = recording.Calls();
    EXPECT_EQ(set_calls.size(), 340u + 255u);
    recording.Clear();
    synth::InitSynthesizer(100);
    EXPECT_EQ(recording.Calls().size(), 476u + 357u);
}

TEST_F(LineProtocol, OverflowSendsNothingAtAll) {
    for (const double kilohertz : {25000.0, 30000.0, -25001.0}) {
        EXPECT_THROW(synth::SetFrequency(kilohertz), synth::FrequencyOverflow);
        EXPECT_THROW(synth::InitSynthesizer(kilohertz), synth::FrequencyOverflow);
    }
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

}  // namespace
