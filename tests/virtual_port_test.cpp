// The virtual ports of the real port-line library, reached as the program reaches it: through
// portlines, which loads libTIRVO.so by name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "call_log.h"
#include "driver.h"
#include "portlines.h"
#include "sigrok_decoding.h"
#include "sim_log.h"
#include "temporary_folder.h"
#include "vcd_reader.h"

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

// --- settings that open nothing ---

struct RefusedCase {
    const char *name;
    std::string target;  // FOLDER stands for a folder of the test's own
    const char *reason;  // a part of the line on standard error
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RefusedSetting : public VirtualPort, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSetting, GivesZeroAndTellsWhy) {
    std::string target = GetParam().target;
    if (const std::size_t at = target.find("FOLDER"); at != std::string::npos) target.replace(at, 6, folder.path());
    setenv("TIRVO_COM1", target.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(portlines::OPENCOM("COM1:"), 0);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("COM1:"), std::string::npos) << told;
    EXPECT_NE(told.find(GetParam().reason), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedSetting,
    testing::Values(RefusedCase{"VcdWithoutFile", "vcd", "vcd needs a file"},
                    RefusedCase{"VcdWithEmptyFile", "vcd:", "vcd needs a file"},
                    RefusedCase{"VcdInAMissingFolder", "vcd:FOLDER/missing/lines.vcd", "No such file or directory"},
                    RefusedCase{"VcdOnAFolder", "vcd:FOLDER", "Is a directory"},
                    RefusedCase{"SimInAMissingFolder", "sim:FOLDER/missing/chip.log", "No such file or directory"},
                    RefusedCase{"SimWithEmptyFile", "sim:", "sim needs a file after the colon"},
                    RefusedCase{"UnknownKind", "wav:FOLDER/lines.wav", "unknown kind of virtual port \"wav:\""},
                    RefusedCase{"UpperCaseKind", "VCD:FOLDER/lines.vcd", "unknown kind of virtual port \"VCD:\""},
                    // A device path may hold colons; it is still opened as a device.
                    RefusedCase{"DevicePathWithColons", "/nonexistent/pci-0000:00:14.0-usb-0:1:1.0-port0",
                                "No such file or directory"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
