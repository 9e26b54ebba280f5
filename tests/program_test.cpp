// The program dds started as a user starts it, ended by a termination signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "call_log.h"
#include "pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

// Starts dds with the given environment added to this one.
pid_t StartProgram(const std::map<std::string, std::string> &environment) {
    const pid_t child = fork();
    if (child == 0) {
        for (const auto &[name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execl(DDS_PROGRAM, DDS_PROGRAM, static_cast<char *>(nullptr));
        _exit(127);
    }
    return child;
}

int StopProgram(pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

template <typename Condition>
bool WaitFor(Condition condition) {
    for (auto waited = 0ms; waited < 20s; waited += 10ms) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

constexpr std::size_t kStartUpCalls = 4 + 476 + 357;

TEST(Program, StartsUpOnCom1AndClosesThePortWhenAskedToEnd) {
    testsupport::RecordingFile recording;
    unsetenv("TIRVO_RECORD_FAIL");
    const pid_t program = StartProgram({{"LD_LIBRARY_PATH", RECORDING_DIR}});
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() >= kStartUpCalls; }));
    std::this_thread::sleep_for(100ms);
    const int status = StopProgram(program);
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
    const pid_t program = StartProgram({{"TIRVO_COM1", terminal.device()}});
    EXPECT_TRUE(WaitFor([&] { return terminal.Locked(); }));
    EXPECT_TRUE(terminal.CarrierIgnored());
    const int status = StopProgram(program);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(terminal.Locked());
    EXPECT_FALSE(terminal.CarrierIgnored());
}

}  // namespace
