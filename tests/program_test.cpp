// The program dds started as a user starts it, ended by a termination signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/call_log.h"
#include "tests/support/program_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RunningProgram;
using testsupport::WaitFor;
namespace fs = std::filesystem;

const std::size_t kStartUpCalls = testsupport::OpeningCalls("COM1:").size() + testsupport::kStartUpCalls;

std::string ReadFile(const fs::path &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::size_t Occurrences(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void ExpectEndedNormally(int status) {
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A folder of the test's own, removed afterwards, holding the program's standard error.
class ProgramRun : public testing::Test {
protected:
    void SetUp() override { unsetenv("TIRVO_RECORD_FAIL"); }

    std::string ErrorFile() const { return folder_.File("stderr"); }
    std::string Errors() const { return ReadFile(ErrorFile()); }
    bool ErrorsSay(const std::string &part) const { return Errors().find(part) != std::string::npos; }

    testsupport::TemporaryFolder folder_;
};

class EndedBySignal : public ProgramRun, public testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, StartsUpOnCom1AndClosesThePortOnce) {
    testsupport::RecordingFile recording;
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}});
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() >= kStartUpCalls; }));
    std::this_thread::sleep_for(100ms);
    ExpectEndedNormally(program.Stop(GetParam()));

    const std::vector<std::string> calls = recording.Calls();
    ASSERT_EQ(calls.size(), kStartUpCalls + 1);
    EXPECT_EQ(testsupport::Head(calls, 4), testsupport::OpeningCalls("COM1:"));
    const testsupport::LineDecoding decoded =
        testsupport::DecodeWords(std::vector<std::string>(calls.begin() + 4, calls.end() - 1));
    EXPECT_EQ(decoded.words, testsupport::kStartUp100Words);
    EXPECT_TRUE(decoded.faults.empty());
    EXPECT_EQ(calls.back(), "CLOSECOM");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int> &info) { return std::string(sigabbrev_np(info.param)); });

// A clock the module cannot have: the message, no port opened, and status 2 once the message is
// closed, here by the termination signal.
TEST_F(ProgramRun, AClockItCannotHaveIsToldAndNothingIsOpened) {
    testsupport::RecordingFile recording;
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"DDS_CLOCK", "200MHz"}}, ErrorFile());
    ASSERT_TRUE(WaitFor([&] { return ErrorsSay("DDS: DDS_CLOCK \"200MHz\": the module's clock must be"); }))
        << Errors();
    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

// COM1 cannot be opened: the message, then the same calls as when it opens; asked to end while
// the message is up, the program closes it, finishes start-up and closes the port.
TEST_F(ProgramRun, AFailedOpeningShowsTheMessageThenMakesTheSameCalls) {
    testsupport::RecordingFile recording;
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD_FAIL", "COM1:"}},
                           ErrorFile());
    ASSERT_TRUE(WaitFor([&] { return ErrorsSay("DDS: COM Interface Error"); })) << Errors();
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{"OPENCOM COM1:"});  // waiting for the user
    ExpectEndedNormally(program.Stop());

    const std::vector<std::string> calls = recording.Calls();
    ASSERT_EQ(calls.size(), kStartUpCalls + 1);
    EXPECT_EQ(testsupport::Head(calls, 4), testsupport::OpeningCalls("COM1:"));
    EXPECT_EQ(testsupport::DecodeWords(std::vector<std::string>(calls.begin() + 4, calls.end() - 1)).words,
              testsupport::kStartUp100Words);
    EXPECT_EQ(calls.back(), "CLOSECOM");
    // One line for the one failure, its reason on it.
    EXPECT_EQ(Occurrences(Errors(), "DDS:"), 1u) << Errors();
    EXPECT_EQ(Occurrences(Errors(), "DDS: COM Interface Error: COM1: refused by the recording library\n"), 1u) << Errors();
}

// The pseudo-terminal gets modem lines from a stand-in preloaded into the program, so that the
// library takes it for a serial port.
std::map<std::string, std::string> WithModemLines(std::map<std::string, std::string> environment) {
    environment["LD_PRELOAD"] = PTY_MODEM_LINES_LIBRARY;
    // A sanitized program wants its runtime first; the stand-in comes before it.
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    environment["ASAN_OPTIONS"] = std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
    return environment;
}

// Started without standard error (2>&-), the program keeps the message up until it is asked to
// end: the message's echo is not taken for a termination signal.
TEST_F(ProgramRun, WithoutStandardErrorTheMessageWaitsForTheUser) {
    testsupport::RecordingFile recording;
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD_FAIL", "COM1:"}},
                           RunningProgram::kClosed);
    ASSERT_TRUE(WaitFor([&] { return !recording.Calls().empty(); }));
    std::this_thread::sleep_for(1s);
    int status = 0;
    EXPECT_FALSE(program.Ended(status)) << "wait status " << status;
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{"OPENCOM COM1:"});
    ExpectEndedNormally(program.Stop());
    EXPECT_EQ(recording.Calls().back(), "CLOSECOM");
}

TEST_F(ProgramRun, FindsItsOwnLibraryBesideItAndGivesThePortBackAtTheEnd) {
    testsupport::PseudoTerminal terminal;
    RunningProgram program(DDS_PROGRAM, WithModemLines({{"TIRVO_COM1", terminal.device()}}));
    EXPECT_TRUE(WaitFor([&] { return terminal.Locked(); }));
    EXPECT_TRUE(terminal.CarrierIgnored());
    ExpectEndedNormally(program.Stop());
    EXPECT_FALSE(terminal.Locked());
    EXPECT_FALSE(terminal.CarrierIgnored());
}

// A copy of the program with no library beside it, started in a folder that holds one: the
// current folder is never searched, the loss is told once, and the program still ends cleanly.
TEST_F(ProgramRun, WithoutItsLibraryItSaysSoOnceAndGoesOn) {
    const fs::path copy = folder_.File("dds");
    fs::copy_file(DDS_PROGRAM, copy);
    testsupport::RecordingFile recording;
    RunningProgram program(copy.string(), {}, ErrorFile(), RECORDING_DIR);
    ASSERT_TRUE(WaitFor([&] { return ErrorsSay("libTIRVO.so"); })) << Errors();
    ExpectEndedNormally(program.Stop());

    const std::string errors = Errors();
    EXPECT_EQ(Occurrences(errors, "DDS: The port-line library TIRVO (libTIRVO.so) could not be loaded"), 1u) << errors;
    EXPECT_EQ(Occurrences(errors, "cannot open shared object file"), 1u) << errors;
    EXPECT_EQ(Occurrences(errors, "DDS: COM Interface Error"), 1u) << errors;
    EXPECT_TRUE(recording.Calls().empty());
}

TEST_F(ProgramRun, AMissingOperationIsToldOnceByName) {
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", PARTIAL_DIR}}, ErrorFile());
    ASSERT_TRUE(WaitFor([&] { return ErrorsSay("DELAY"); })) << Errors();
    ExpectEndedNormally(program.Stop());

    const std::string errors = Errors();
    EXPECT_EQ(Occurrences(errors, "DDS: The operation DELAY is missing"), 1u) << errors;
    // told when the window closes
    EXPECT_EQ(Occurrences(errors, "DDS: The operation CLOSECOM is missing"), 1u) << errors;
    EXPECT_EQ(Occurrences(errors, "COM Interface Error"), 0u) << errors;
}

// The library writes its own line only when TIRVO_DEBUG asks for it, before the program's.
class HeldPort : public ProgramRun, public testing::WithParamInterface<bool> {};

TEST_P(HeldPort, APortThatAnotherProgramHoldsGivesTheMessageWithTheReason) {
    const bool debugging = GetParam();
    testsupport::PseudoTerminal terminal;
    const int other_program = open(terminal.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_EQ(flock(other_program, LOCK_EX | LOCK_NB), 0);
    std::map<std::string, std::string> environment = WithModemLines({{"TIRVO_COM1", terminal.device()}});
    if (debugging) environment["TIRVO_DEBUG"] = "1";
    RunningProgram program(DDS_PROGRAM, environment, ErrorFile());
    ASSERT_TRUE(WaitFor([&] { return ErrorsSay("COM Interface Error"); })) << Errors();
    ExpectEndedNormally(program.Stop());
    close(other_program);

    const std::string errors = Errors();
    const auto message = errors.find("DDS: COM Interface Error");
    EXPECT_NE(errors.find(terminal.device(), message), std::string::npos) << errors;
    const auto library_line = errors.find("TIRVO: cannot open COM1: " + terminal.device());
    if (debugging) {
        ASSERT_NE(library_line, std::string::npos) << errors;
        EXPECT_LT(library_line, message) << errors;
    } else {
        EXPECT_EQ(errors.find("TIRVO"), std::string::npos) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Debugging, HeldPort, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Debugging" : "Quiet"; });

// A device whose modem lines cannot be set could never carry a word: the opening fails with the
// reason, and the port is given back.
TEST_F(ProgramRun, APortWithoutModemLinesIsRefusedWithTheReason) {
    testsupport::PseudoTerminal terminal;
    RunningProgram program(DDS_PROGRAM, {{"TIRVO_COM1", terminal.device()}}, ErrorFile());
    ASSERT_TRUE(WaitFor([&] { return ErrorsSay("COM Interface Error"); })) << Errors();
    EXPECT_FALSE(terminal.Locked());
    ExpectEndedNormally(program.Stop());

    const std::string errors = Errors();
    EXPECT_NE(errors.find(terminal.device() + ": the adapter cannot set DTR and RTS"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("TIRVO"), std::string::npos) << errors;
}

}  // namespace
