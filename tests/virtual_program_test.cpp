// The program dds on a virtual port, started as a user starts it and ended by SIGTERM.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/program_process.h"
#include "tests/support/sigrok_decoding.h"
#include "tests/support/temporary_folder.h"
#include "tools/vcd_reader.h"

namespace {

using testsupport::RunningProgram;
using testsupport::WaitFor;

using testsupport::kStartUp100Words;
constexpr std::int64_t kPauseMicroseconds = 100;

std::size_t WordsEnded(const vcd::Dump &dump) {
    return static_cast<std::size_t>(std::count_if(dump.changes.begin(), dump.changes.end(), [](const auto &change) {
        return change.signal == "DTR" && change.level == 0;
    }));
}

TEST(ProgramOnVirtualPort, StartUpOnARecordingPortGivesTheStartUpWordsToSigrok) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.File("start-up.vcd");
    RunningProgram program(DDS_PROGRAM, {{"TIRVO_COM1", "vcd:" + path}});
    ASSERT_TRUE(WaitFor([&] { return WordsEnded(vcd::Read(path)) >= kStartUp100Words.size(); }));
    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const vcd::Dump dump = vcd::Read(path);
    EXPECT_EQ(dump.faults, std::vector<std::string>{});
    EXPECT_EQ(WordsEnded(dump), kStartUp100Words.size());
    EXPECT_GE(vcd::ShortestGap(dump), kPauseMicroseconds);
    ASSERT_FALSE(dump.changes.empty());
    EXPECT_GT(dump.last_time, dump.changes.back().time);  // the closing is stamped

    const testsupport::SigrokDecoding decoding = testsupport::DecodeWithSigrok(path);
    ASSERT_EQ(decoding.status, 0) << decoding.output;
    std::vector<std::uint16_t> words;
    for (const std::uint16_t word : decoding.words) words.push_back(static_cast<std::uint16_t>(~word));
    EXPECT_EQ(words, kStartUp100Words) << decoding.output;
}

TEST(ProgramOnVirtualPort, VirtualSynthesizerRunsAt100KilohertzAfterStartUp) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.File("chip.log");
    RunningProgram program(DDS_PROGRAM, {{"TIRVO_COM1", "sim:" + path}});
    auto run_told = [&] {
        const std::vector<std::string> lines = testsupport::ReadLines(path);
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string &line) { return line.rfind("COM1 0x9000 ", 0) == 0; });
    };
    ASSERT_TRUE(WaitFor(run_told));
    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;

    const std::vector<std::string> lines = testsupport::ReadLines(path);
    ASSERT_EQ(lines.size(), 1u + kStartUp100Words.size() + 1u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[7], "COM1 0xC000 sleep, reset and clear: sleep 0, reset 0, clear 0 -> "
                        "99.999993 kHz (tuning word 8589934), running");
    // Then the select word's bits choose: register 0 still, at the same frequency.
    EXPECT_EQ(lines[lines.size() - 2],
              "COM1 0x9000 sync and source select: sync 0, source select 1 -> "
              "99.999993 kHz (tuning word 8589934) from frequency register 0 and phase register 0, running");
    EXPECT_EQ(lines.back(), "COM1 closed");
}

}  // namespace
