// The library's filter of line changes that change nothing, below the C interface: what the
// module sees through it is what it sees without it, change for change and pause for pause.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tirvo/known_levels.h"
#include "tirvo/open_port.h"
#include "tirvo/pause.h"
#include "tests/support/temporary_folder.h"
#include "tools/vcd_reader.h"
#include "tirvo/virtual/vcd_port.h"

namespace {

enum class Line { kDtr, kRts, kTxd, kPause };

struct Call {
    Line line;
    bool high;
};

// The calls of one word on the module's lines: DTR frames it, RTS carries each bit inverted,
// TXD clocks it in; a pause after each change and two after each clock pulse.
std::vector<Call> WordCalls(std::uint16_t word) {
    std::vector<Call> calls{{Line::kTxd, false}, {Line::kPause, false}, {Line::kDtr, true}, {Line::kPause, false}};
    for (int bit = 15; bit >= 0; --bit) {
        calls.push_back({Line::kRts, ((word >> bit) & 1) == 0});
        calls.push_back({Line::kPause, false});
        calls.push_back({Line::kTxd, true});
        calls.push_back({Line::kPause, false});
        calls.push_back({Line::kTxd, false});
        calls.push_back({Line::kPause, false});
        calls.push_back({Line::kPause, false});
    }
    for (const Call call : {Call{Line::kPause, false}, Call{Line::kDtr, false}, Call{Line::kPause, false}}) {
        calls.push_back(call);
    }
    return calls;
}

void Drive(tirvo::LinePort &port, const std::vector<Call> &calls) {
    for (const Call &call : calls) {
        switch (call.line) {
            case Line::kDtr: port.SetDtr(call.high); break;
            case Line::kRts: port.SetRts(call.high); break;
            case Line::kTxd: port.SetTxd(call.high); break;
            case Line::kPause: tirvo::PauseMilliseconds(0.1); break;
        }
    }
    port.Close();
}

// How many pauses come before each change that the calls make, from the opening's levels (0).
std::vector<int> PausesBeforeChanges(const std::vector<Call> &calls) {
    bool levels[3] = {false, false, false};
    std::vector<int> pauses;
    int since_change = 0;
    for (const Call &call : calls) {
        if (call.line == Line::kPause) {
            ++since_change;
            continue;
        }
        bool &level = levels[static_cast<int>(call.line)];
        if (level == call.high) continue;
        level = call.high;
        pauses.push_back(since_change);
        since_change = 0;
    }
    return pauses;
}

struct WordsCase {
    const char *name;
    std::vector<std::uint16_t> words;
};

void PrintTo(const WordsCase &c, std::ostream *os) { *os << c.name; }

class SameRecording : public testing::TestWithParam<WordsCase> {
protected:
    testsupport::TemporaryFolder folder;
};

TEST_P(SameRecording, WithAndWithoutTheFilter) {
    std::vector<Call> calls;
    for (const std::uint16_t word : GetParam().words) {
        const std::vector<Call> word_calls = WordCalls(word);
        calls.insert(calls.end(), word_calls.begin(), word_calls.end());
    }
    const std::string unfiltered_file = folder.File("unfiltered.vcd");
    const std::string filtered_file = folder.File("filtered.vcd");
    tirvo::OpenResult unfiltered = tirvo::OpenVcdPort(unfiltered_file, "COM1");
    tirvo::OpenResult filtered = tirvo::OpenPort({1, "vcd:" + filtered_file});
    ASSERT_TRUE(unfiltered.port && filtered.port) << unfiltered.failure << filtered.failure;
    Drive(*unfiltered.port, calls);
    Drive(*filtered.port, calls);

    const vcd::Dump before = vcd::Read(unfiltered_file);
    const vcd::Dump after = vcd::Read(filtered_file);
    ASSERT_TRUE(before.faults.empty() && after.faults.empty());
    ASSERT_EQ(after.changes.size(), before.changes.size());
    const std::vector<int> pauses = PausesBeforeChanges(calls);
    ASSERT_EQ(after.changes.size(), pauses.size());
    for (std::size_t i = 0; i < after.changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        EXPECT_EQ(after.changes[i].signal, before.changes[i].signal);
        EXPECT_EQ(after.changes[i].level, before.changes[i].level);
        // Every pause is kept: a change comes no sooner after the one before it than its pauses.
        if (i > 0) {
            EXPECT_GE(after.changes[i].time - after.changes[i - 1].time, pauses[i] * 100);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, SameRecording,
    testing::Values(WordsCase{"AllZero", {0x0000, 0x0000}}, WordsCase{"AllOne", {0xFFFF, 0xFFFF}},
                    WordsCase{"Alternating", {0x5555, 0x5555}}, WordsCase{"TopBitOnly", {0x8000, 0x8000}},
                    WordsCase{"FrequencyLoad", {0x2100, 0x50C7, 0x4000, 0xC000, 0x2000}}),
    [](const testing::TestParamInfo<WordsCase> &info) { return std::string(info.param.name); });

// A port that records the calls reaching it and fails those it is told to.
class RecordingPort final : public tirvo::LinePort {
public:
    explicit RecordingPort(std::vector<std::string> &calls) : calls_(calls) {}
    void SetDtr(bool high) override { Record("DTR", high); }
    void SetRts(bool high) override { Record("RTS", high); }
    void SetTxd(bool high) override { Record("TXD", high); }
    int failing = 0;

private:
    void Record(const char *line, bool high) {
        calls_.push_back(std::string(line) + (high ? "1" : "0"));
        if (failing > 0 && failing--) throw std::runtime_error("refused");
    }
    std::vector<std::string> &calls_;
};

// A call on a line through the filter: its line and level, and whether the port refuses it.
struct FilterCall {
    const char *line;  // "DTR", "RTS" or "TXD"
    bool high;
    bool fails = false;
};

struct FilterCase {
    const char *name;
    std::vector<FilterCall> calls;
    std::vector<std::string> reached;  // the calls that the port received, in order
};

void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }

class KnownLevels : public testing::TestWithParam<FilterCase> {};

// A level is unknown until a call has set it, and again after a call on its line failed: the
// line may have moved or not, so the next call goes out whichever level it asks for.
TEST_P(KnownLevels, HandsOnTheCallsWhoseLevelIsNotKnown) {
    std::vector<std::string> reached;
    auto recording = std::make_unique<RecordingPort>(reached);
    RecordingPort &port = *recording;
    const std::unique_ptr<tirvo::LinePort> filtered = tirvo::WithKnownLevels(std::move(recording));
    for (const FilterCall &call : GetParam().calls) {
        port.failing = call.fails ? 1 : 0;
        const std::string line = call.line;
        auto set = line == "DTR" ? &tirvo::LinePort::SetDtr : line == "RTS" ? &tirvo::LinePort::SetRts : &tirvo::LinePort::SetTxd;
        if (call.fails) {
            EXPECT_THROW(((*filtered).*set)(call.high), std::runtime_error) << line;
        } else {
            ((*filtered).*set)(call.high);
        }
    }
    EXPECT_EQ(reached, GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, KnownLevels,
    testing::Values(
        FilterCase{"EachLineUnknownSinceTheOpening",
                   {{"DTR", false}, {"DTR", false}, {"RTS", false}, {"TXD", true}, {"TXD", true}},
                   {"DTR0", "RTS0", "TXD1"}},
        FilterCase{"AFailedCallOnAnUnknownLevel",
                   {{"TXD", true, true}, {"TXD", true}, {"TXD", true}, {"DTR", true}},
                   {"TXD1", "TXD1", "DTR1"}},
        // The line was known low and the call for high failed: the call back to low must still
        // reach the port, or the line could stay high.
        FilterCase{"AFailedCallOnAKnownLevelThenTheCallBack",
                   {{"DTR", false}, {"DTR", true, true}, {"DTR", false}, {"DTR", false}},
                   {"DTR0", "DTR1", "DTR0"}},
        FilterCase{"AFailedCallOnAKnownLevelThenTheSameLevelAgain",
                   {{"RTS", true}, {"RTS", false}, {"RTS", true, true}, {"RTS", true}, {"RTS", false}},
                   {"RTS1", "RTS0", "RTS1", "RTS1", "RTS0"}},
        FilterCase{"AFailureOnOneLineLeavesTheOthersKnown",
                   {{"DTR", true}, {"RTS", true}, {"TXD", true, true}, {"DTR", true}, {"RTS", true}},
                   {"DTR1", "RTS1", "TXD1"}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

}  // namespace
