// The program dds started as a user starts it, ended by a termination signal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "call_log.h"
#include "program_process.h"
#include "pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RunningProgram;
using testsupport::WaitFor;

constexpr std::size_t kStartUpCalls = 4 + 476 + 357;

TEST(Program, StartsUpOnCom1AndClosesThePortWhenAskedToEnd) {
    testsupport::RecordingFile recording;
    unsetenv("TIRVO_RECORD_FAIL");
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}});
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() >= kStartUpCalls; }));
    std::this_thread::sleep_for(100ms);
    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::vector<std::string> calls = recording.Calls();
    ASSERT_EQ(calls.size(), kStartUpCalls + 1);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"OPENCOM COM1:", "DTR 0", "RTS 0", "TXD 0"}));
    const testsupport::LineDecoding decoded =
        testsupport::DecodeWords(std::vector<std::string>(calls.begin() + 4, calls.end() - 1));
    EXPECT_EQ(decoded.words, (std::vector<std::uint16_t>{0xF800, 0x306E, 0x2112, 0x3283, 0x2300, 0x8000, 0xC000}));
    EXPECT_TRUE(decoded.faults.empty());
    EXPECT_EQ(calls.back(), "CLOSECOM");
}

TEST(Program, FindsItsOwnLibraryBesideItAndDrivesTheRealPort) {
    testsupport::PseudoTerminal terminal;
    RunningProgram program(DDS_PROGRAM, {{"TIRVO_COM1", terminal.device()}});
    EXPECT_TRUE(WaitFor([&] { return terminal.Locked(); }));
    EXPECT_TRUE(terminal.CarrierIgnored());
    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(terminal.Locked());
    EXPECT_FALSE(terminal.CarrierIgnored());
}

}  // namespace
