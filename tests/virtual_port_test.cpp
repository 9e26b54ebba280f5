// The virtual ports of the real port-line library, reached as the program reaches it: through
// portlines, which loads libTIRVO.so by name.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "synth/driver.h"
#include "portlines/portlines.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/sigrok_decoding.h"
#include "tests/support/sim_log.h"
#include "tests/support/temporary_folder.h"
#include "tools/vcd_reader.h"

namespace {

constexpr std::int64_t kPauseMicroseconds = 100;  // DELAY(0.1) in the library's milliseconds

class VirtualPort : public testing::Test {
protected:
    void TearDown() override {
        portlines::CLOSECOM();
        for (const char *name : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4"}) unsetenv(name);
    }

    // Opens the port as the window does: the three lines to 0 after the opening.
    void Open(const char *port_name, const std::string &target) {
        setenv(("TIRVO_" + std::string(port_name, 4)).c_str(), target.c_str(), 1);
        ASSERT_EQ(portlines::OPENCOM(port_name), 1);
        portlines::DTR(0);
        portlines::RTS(0);
        portlines::TXD(0);
    }

    testsupport::TemporaryFolder folder;
};

std::vector<std::uint16_t> Complements(const std::vector<std::uint16_t> &words) {
    std::vector<std::uint16_t> result;
    for (const std::uint16_t word : words) result.push_back(static_cast<std::uint16_t>(~word));
    return result;
}

// --- the recording port ---

using VcdPort = VirtualPort;

TEST_F(VcdPort, RecordsEachChangeOnceWithTheTimeItHappened) {
    const std::string path = folder.File("lines.vcd");
    Open("COM2:", "vcd:" + path);
    portlines::DTR(1);
    portlines::DELAY(2);
    portlines::RTS(1);
    portlines::RTS(1);  // no change
    portlines::DELAY(3);
    portlines::TXD(1);
    portlines::DTR(0);  // in the same microsecond, most likely
    portlines::DELAY(5);
    portlines::CLOSECOM();

    const vcd::Dump dump = vcd::Read(path);
    EXPECT_EQ(dump.faults, std::vector<std::string>{});
    EXPECT_EQ(dump.timescale, "1 us");
    EXPECT_EQ(dump.signals, (std::vector<std::string>{"DTR", "RTS", "TXD"}));
    EXPECT_EQ(dump.initial, (std::map<std::string, int>{{"DTR", 0}, {"RTS", 0}, {"TXD", 0}}));
    ASSERT_EQ(dump.changes.size(), 4u);
    std::vector<std::pair<std::string, int>> changes;
    for (const vcd::Change &change : dump.changes) changes.emplace_back(change.signal, change.level);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{{"DTR", 1}, {"RTS", 1}, {"TXD", 1}, {"DTR", 0}}));
    EXPECT_GE(dump.changes[1].time - dump.changes[0].time, 2000);
    EXPECT_GE(dump.changes[2].time - dump.changes[1].time, 3000);
    // The closing is stamped, so the last levels last until then.
    EXPECT_GE(dump.last_time - dump.changes[3].time, 5000);
}

TEST_F(VcdPort, SigrokReadsBackTheWordsOfSetFrequencyAndNoChangesComeCloserThanAPause) {
    const std::string path = folder.File("set-200.vcd");
    Open("COM1:", "vcd:" + path);
    synth::SetFrequency(200);
    portlines::CLOSECOM();

    const vcd::Dump dump = vcd::Read(path);
    EXPECT_EQ(dump.faults, std::vector<std::string>{});
    EXPECT_GE(vcd::ShortestGap(dump), kPauseMicroseconds);
    const testsupport::SigrokDecoding decoding = testsupport::DecodeWithSigrok(path);
    ASSERT_EQ(decoding.status, 0) << decoding.output;
    EXPECT_EQ(Complements(decoding.words), testsupport::WordsFor(200).set_words) << decoding.output;
}

// A program that never calls CLOSECOM: one that ends normally, and one that is killed.
struct EndingCase {
    const char *name;
    bool killed;
};

void PrintTo(const EndingCase &c, std::ostream *os) { *os << c.name; }

class ProgramEnding : public VirtualPort, public testing::WithParamInterface<EndingCase> {};

TEST_P(ProgramEnding, LeavesEveryChangeInTheFileAndStampsANormalEnd) {
    const std::string path = folder.File("ending.vcd");
    setenv("TIRVO_COM1", ("vcd:" + path).c_str(), 1);
    const pid_t child = fork();
    if (child == 0) {
        portlines::OPENCOM("COM1:");
        synth::SendWord(0x306E);
        portlines::DTR(1);
        portlines::DELAY(1);
        if (GetParam().killed) kill(getpid(), SIGKILL);
        std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WIFSIGNALED(status), GetParam().killed) << status;

    const vcd::Dump dump = vcd::Read(path);
    EXPECT_EQ(dump.faults, std::vector<std::string>{});
    // One word: DTR up and down, 7 changes of RTS for 0x306E, 32 of TXD; then DTR up again.
    ASSERT_EQ(dump.changes.size(), 2u + 7u + 32u + 1u);
    EXPECT_EQ(dump.changes.back().signal, "DTR");
    EXPECT_EQ(dump.changes.back().level, 1);
    if (GetParam().killed) {
        EXPECT_EQ(dump.last_time, dump.changes.back().time);
    } else {
        EXPECT_GE(dump.last_time - dump.changes.back().time, 1000);
    }
    const testsupport::SigrokDecoding decoding = testsupport::DecodeWithSigrok(path);
    EXPECT_EQ(Complements(decoding.words), std::vector<std::uint16_t>{0x306E}) << decoding.output;
}

INSTANTIATE_TEST_SUITE_P(Endings, ProgramEnding,
                         testing::Values(EndingCase{"Normal", false}, EndingCase{"Killed", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(VcdPort, EachOpeningStartsTheRecordingAnew) {
    const std::string path = folder.File("again.vcd");
    Open("COM1:", "vcd:" + path);
    portlines::TXD(1);
    portlines::TXD(0);
    Open("COM1:", "vcd:" + path);  // the window's port button: the same port again
    portlines::RTS(1);
    portlines::CLOSECOM();

    const vcd::Dump dump = vcd::Read(path);
    EXPECT_EQ(dump.faults, std::vector<std::string>{});
    ASSERT_EQ(dump.changes.size(), 1u);
    EXPECT_EQ(dump.changes[0].signal, "RTS");
}

// --- the virtual synthesizer ---

using testsupport::LastTold;
using testsupport::Told;
using testsupport::kStepKhz;

using SimPort = VirtualPort;

TEST_F(SimPort, TellsTheFrequencyAfterInitSynthesizerAndAfterSetFrequency) {
    const std::string path = folder.File("chip.log");
    Open("COM3:", "sim:" + path);
    synth::InitSynthesizer(100);
    const Told after_start = LastTold(testsupport::ReadLines(path));
    synth::SetFrequency(200);
    portlines::CLOSECOM();
    const std::vector<std::string> lines = testsupport::ReadLines(path);

    EXPECT_NEAR(after_start.kilohertz, 100, kStepKhz) << testing::PrintToString(lines);
    EXPECT_TRUE(after_start.running);
    const Told after_set = LastTold(lines);
    EXPECT_NEAR(after_set.kilohertz, 200, kStepKhz) << testing::PrintToString(lines);
    EXPECT_TRUE(after_set.running);
    // One line for the opening, one a word, one for the closing; each names the port.
    ASSERT_EQ(lines.size(), 1u + 7u + 5u + 1u);
    for (const std::string &line : lines) EXPECT_EQ(line.rfind("COM3 ", 0), 0u) << line;
    EXPECT_EQ(lines[1].rfind("COM3 0xF800 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[12].rfind("COM3 0x8000 ", 0), 0u) << lines[12];
    EXPECT_EQ(lines.back(), "COM3 closed");
}

// SetFrequency's load is told honestly, two words at a time: from tuning word 0x0000FFFF to
// 0x00010000 the low half goes first, and the chip makes 0 Hz until the high half follows.
TEST_F(SimPort, MarksTheIntermediateOfALoadAtTheOutputAcrossA16BitBoundary) {
    const std::string path = folder.File("chip.log");
    Open("COM1:", "sim:" + path);
    synth::InitSynthesizer(0.7629295);
    synth::SetFrequency(0.7629395);
    portlines::CLOSECOM();
    const std::vector<std::string> lines = testsupport::ReadLines(path);
    ASSERT_EQ(lines.size(), 1u + 7u + 5u + 1u);
    EXPECT_NE(lines[9].find("write bits 15..0 of frequency register 0: 0x0000 -> 0.000000 kHz (tuning word 0), running; "
                            "frequency register 0 half loaded"),
              std::string::npos)
        << lines[9];
    EXPECT_NE(lines[11].find("; NOT ASKED FOR before it: 0.000000 kHz (tuning word 0) -> 0.762939 kHz (tuning word 65536), "
                             "running"),
              std::string::npos)
        << lines[11];
    EXPECT_NEAR(LastTold(lines).kilohertz, 0.7629395, kStepKhz);
}

TEST_F(SimPort, WritesToStandardErrorWithoutAFile) {
    testing::internal::CaptureStderr();
    Open("COM2:", "sim");
    synth::SendWord(0xC000);
    portlines::CLOSECOM();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("COM2 0xC000 sleep, reset and clear: sleep 0, reset 0, clear 0 -> "), std::string::npos)
        << told;
}

TEST_F(SimPort, TellsAFrameCutShortAndAWordCutByTheClosing) {
    const std::string path = folder.File("short.log");
    Open("COM4:", "sim:" + path);
    portlines::DTR(1);
    for (int bit = 0; bit < 3; ++bit) {
        portlines::TXD(1);
        portlines::TXD(0);
    }
    portlines::DTR(0);
    portlines::DTR(1);
    portlines::TXD(1);
    portlines::CLOSECOM();
    const std::vector<std::string> lines = testsupport::ReadLines(path);
    EXPECT_EQ(lines, (std::vector<std::string>{"COM4 opened: virtual synthesizer, master clock 50000 kHz",
                                               "COM4 frame ended after 3 bits: no word taken",
                                               "COM4 frame ended after 1 bits: no word taken", "COM4 closed"}));
}

TEST_F(SimPort, KeepsWhatItToldBeforeAReopening) {
    const std::string path = folder.File("kept.log");
    Open("COM1:", "sim:" + path);
    synth::SendWord(0xF800);
    Open("COM1:", "sim:" + path);
    portlines::CLOSECOM();
    const std::vector<std::string> lines = testsupport::ReadLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("COM1 0xF800 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3], lines[0]);
}

// --- work that might block, done in a child process ---

// What a child process gave back: the text its work returned and what it wrote on standard
// error; `ended` is false when it had not ended within 10 s and was killed.
struct ChildRun {
    bool ended = false;
    std::string result;
    std::string told;
};

ChildRun RunInChild(const std::function<std::string()> &work) {
    int result_pipe[2];
    int told_pipe[2];
    if (pipe(result_pipe) != 0 || pipe(told_pipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(result_pipe[0]);
        close(told_pipe[0]);
        dup2(told_pipe[1], STDERR_FILENO);
        const std::string result = work();
        const ssize_t written = write(result_pipe[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(result_pipe[1]);
    close(told_pipe[1]);
    ChildRun run;
    std::string *const into[] = {&run.result, &run.told};
    pollfd ends[] = {{result_pipe[0], POLLIN, 0}, {told_pipe[0], POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(ends, 2, static_cast<int>(left.count())) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            char buffer[512];
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(ends[i].fd);
                ends[i].fd = -1;
            }
        }
    }
    run.ended = ends[0].fd < 0 && ends[1].fd < 0;
    for (const pollfd &end : ends) {
        if (end.fd >= 0) close(end.fd);
    }
    if (!run.ended) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return run;
}

// The opening's result and LASTERROR's text, "1|" or "0|reason".
std::string OpeningResult(const std::string &target) {
    setenv("TIRVO_COM1", target.c_str(), 1);
    const int16_t opened = portlines::OPENCOM("COM1:");
    return std::to_string(opened) + "|" + portlines::LastError();
}

// --- settings that open nothing ---

// What a target names that the test makes: FOLDER a folder of its own, FIFO a FIFO in it, and
// TERMINAL a pseudo-terminal's device.
class Targets {
public:
    explicit Targets(const testsupport::TemporaryFolder &folder) : folder_(folder) {}
    std::string Resolve(std::string target) {
        if (const std::size_t at = target.find("FIFO"); at != std::string::npos) {
            const std::string fifo = folder_.File("lines.fifo");
            mkfifo(fifo.c_str(), 0600);
            target.replace(at, 4, fifo);
        }
        if (const std::size_t at = target.find("TERMINAL"); at != std::string::npos) {
            terminal_ = std::make_unique<testsupport::PseudoTerminal>();
            target.replace(at, 8, terminal_->device());
        }
        if (const std::size_t at = target.find("FOLDER"); at != std::string::npos) target.replace(at, 6, folder_.path());
        return target;
    }

private:
    const testsupport::TemporaryFolder &folder_;
    std::unique_ptr<testsupport::PseudoTerminal> terminal_;
};

struct RefusedCase {
    const char *name;
    std::string target;
    const char *reason;  // a part of LASTERROR's text
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RefusedSetting : public VirtualPort, public testing::WithParamInterface<RefusedCase> {};

// The opening fails at once, in a child process so that one that blocks fails the test instead
// of hanging it; the reason reaches the program, and nothing is written on standard error.
TEST_P(RefusedSetting, GivesZeroAndTheReasonWithoutWaiting) {
    Targets targets(folder);
    const std::string target = targets.Resolve(GetParam().target);
    unsetenv("TIRVO_DEBUG");
    const ChildRun run = RunInChild([&] { return OpeningResult(target); });
    ASSERT_TRUE(run.ended) << "the opening of " << target << " did not end";
    EXPECT_EQ(run.result.rfind("0|", 0), 0u) << run.result;
    EXPECT_NE(run.result.find(GetParam().reason), std::string::npos) << run.result;
    EXPECT_EQ(run.told, "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedSetting,
    testing::Values(RefusedCase{"VcdWithoutFile", "vcd", "vcd needs a file"},
                    RefusedCase{"VcdWithEmptyFile", "vcd:", "vcd needs a file"},
                    RefusedCase{"VcdInAMissingFolder", "vcd:FOLDER/missing/lines.vcd", "No such file or directory"},
                    RefusedCase{"VcdOnAFolder", "vcd:FOLDER", ": a folder, which could keep the port waiting"},
                    RefusedCase{"VcdOnAFifo", "vcd:FIFO", ": a FIFO, which could keep the port waiting"},
                    RefusedCase{"SimOnAFifo", "sim:FIFO", ": a FIFO, which could keep the port waiting"},
                    RefusedCase{"SlowVcdOnAFifo", "vcd@1ms:FIFO", ": a FIFO, which could keep the port waiting"},
                    RefusedCase{"VcdOnATerminal", "vcd:TERMINAL", ": a device, which could keep the port waiting"},
                    RefusedCase{"VcdOnAFullDevice", "vcd:/dev/full", "/dev/full: writing failed: No space left on device"},
                    RefusedCase{"SimOnAFullDevice", "sim:/dev/full", "/dev/full: writing failed: No space left on device"},
                    RefusedCase{"SimInAMissingFolder", "sim:FOLDER/missing/chip.log", "No such file or directory"},
                    RefusedCase{"SimWithEmptyFile", "sim:", "sim needs a file after the colon"},
                    RefusedCase{"UnknownKind", "wav:FOLDER/lines.wav", "unknown kind of virtual port \"wav:\""},
                    RefusedCase{"UpperCaseKind", "VCD:FOLDER/lines.vcd", "unknown kind of virtual port \"VCD:\""},
                    // A device path may hold colons; it is still opened as a device.
                    RefusedCase{"DevicePathWithColons", "/nonexistent/pci-0000:00:14.0-usb-0:1:1.0-port0",
                                "No such file or directory"}),
    [](const auto &info) { return std::string(info.param.name); });

// A device that takes whatever is written at once serves as a port's file: the lines work, and
// nothing is wrong.
TEST_F(VirtualPort, NullDeviceTakesTheRecordingAndTheChipsLines) {
    for (const char *target : {"vcd:/dev/null", "sim:/dev/null"}) {
        const ChildRun run = RunInChild([&] {
            std::string result = OpeningResult(target);
            synth::SetFrequency(200);
            portlines::CLOSECOM();
            return result + "|" + portlines::LastError();
        });
        ASSERT_TRUE(run.ended) << target;
        EXPECT_EQ(run.result, "1||") << target;
    }
}

// A file that stops taking what is written (a full disk; here the largest file the process may
// write, room for what the opening writes and little more) fails the line calls: told once for
// the opening, as a real port's failed line change.
TEST_F(VirtualPort, AFileThatCannotBeWrittenAnyMoreIsALineFailureToldOnce) {
    for (const auto &[kind, room] : {std::pair{"vcd:", 1024}, std::pair{"sim:", 128}}) {
        const std::string path = folder.File(std::string(kind, 3) + ".out");
        const ChildRun run = RunInChild([&, kind = kind, room = room] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit largest{static_cast<rlim_t>(room), static_cast<rlim_t>(room)};
            setrlimit(RLIMIT_FSIZE, &largest);
            std::string result = OpeningResult(kind + path);
            synth::SetFrequency(200);
            result += "|" + portlines::LastError();
            synth::SetFrequency(300);
            portlines::CLOSECOM();
            return result + "|" + portlines::LastError();
        });
        ASSERT_TRUE(run.ended) << kind;
        EXPECT_EQ(run.result, "1||" + path + ": writing failed: " + std::strerror(EFBIG) + "|") << kind;
    }
}

}  // namespace
