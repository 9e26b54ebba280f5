// The real port-line library on pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tirvo/include/TIRVO.h"
#include "tests/support/allocation_failure.h"
#include "tests/support/case_names.h"
#include "tests/support/comma_locale.h"
#include "tests/support/ioctl_spy.h"
#include "tests/support/pseudo_terminal.h"
#include "testbed/pty_modem_lines.h"

namespace {

using testsupport::IoctlCall;
using testsupport::PseudoTerminal;

// A pseudo-terminal has no modem lines; the ioctl stand-in gives it some, so that it behaves as a
// serial port does. The library's lines on standard error are asked for, so that the tests see
// what it tells as well as what LASTERROR gives.
class RealPort : public testing::Test {
protected:
    void SetUp() override {
        testsupport::GiveModemLinesToPseudoTerminals();
        setenv("TIRVO_DEBUG", "1", 1);
    }
    void TearDown() override {
        CLOSECOM();
        LASTERROR();
        testsupport::RestoreIoctl();
        for (const char *name : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4", "TIRVO_DEBUG"}) unsetenv(name);
    }
};

TEST_F(RealPort, OpensForExclusiveUseIgnoringCarrierAndRestoresOnClose) {
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    ASSERT_FALSE(terminal.CarrierIgnored());

    ASSERT_EQ(OPENCOM("COM1:"), 1);
    EXPECT_TRUE(terminal.CarrierIgnored());
    EXPECT_TRUE(terminal.Exclusive());
    EXPECT_TRUE(terminal.Locked());

    CLOSECOM();
    EXPECT_FALSE(terminal.CarrierIgnored());
    EXPECT_FALSE(terminal.Exclusive());
    EXPECT_FALSE(terminal.Locked());
}

// How each line call reaches the device: DTR and RTS as their own modem bit alone, set or
// cleared, so that neither touches the other; TXD as the break condition. One ioctl a call.
struct LineCase {
    const char *name;
    void (*line)(int16_t);
    int16_t level;
    unsigned long request;
    int bits;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class LineMapping : public RealPort, public testing::WithParamInterface<LineCase> {};

TEST_P(LineMapping, EachLineCallIsOneSystemCallOnItsOwnLine) {
    const LineCase &c = GetParam();
    PseudoTerminal terminal;
    setenv("TIRVO_COM3", terminal.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM3:"), 1);

    testsupport::StartWatchingIoctl();
    c.line(c.level);
    const std::vector<IoctlCall> calls = testsupport::StopWatchingIoctl();

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, c.request);
    EXPECT_EQ(calls[0].bits, c.bits);
    // The modem lines hold what the call set, and TXD leaves them as the opening did: low.
    const int modem_bits = c.request == TIOCMBIS ? c.bits : 0;
    EXPECT_EQ(testbed::ModemBits(terminal.device()), modem_bits);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineMapping,
    testing::Values(LineCase{"Dtr1", DTR, 1, TIOCMBIS, TIOCM_DTR}, LineCase{"Dtr0", DTR, 0, TIOCMBIC, TIOCM_DTR},
                    LineCase{"Rts1", RTS, 1, TIOCMBIS, TIOCM_RTS}, LineCase{"Rts0", RTS, 0, TIOCMBIC, TIOCM_RTS},
                    LineCase{"Txd1", TXD, 1, TIOCSBRK, 0}, LineCase{"Txd0", TXD, 0, TIOCCBRK, 0},
                    // Any level but 0 is 1.
                    LineCase{"Dtr2", DTR, 2, TIOCMBIS, TIOCM_DTR}, LineCase{"RtsMinus1", RTS, -1, TIOCMBIS, TIOCM_RTS},
                    LineCase{"Txd2", TXD, 2, TIOCSBRK, 0}),
    [](const testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

// With lines=both each change of DTR or RTS is one TIOCMSET of both lines, the port's other modem
// bits (here OUT2, which gates a PC UART's interrupt) kept as the one TIOCMGET before the first
// found them.
TEST_F(RealPort, WithBothLinesEachChangeSetsBothInOneRequest) {
    constexpr int kOut2 = 0x4000;  // Linux's TIOCM_OUT2
    PseudoTerminal terminal;
    {
        const int fd = open(terminal.device().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        int out2 = kOut2;
        ASSERT_EQ(ioctl(fd, TIOCMBIS, &out2), 0);
        close(fd);
    }
    setenv("TIRVO_COM1", (terminal.device() + ",lines=both").c_str(), 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);

    struct Step {
        void (*line)(int16_t);
        int16_t level;
        int bits;  // both lines after it, with OUT2
    };
    const int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    bool first = true;
    for (const Step &step : {Step{DTR, 1, kOut2 | dtr}, Step{RTS, 1, kOut2 | dtr | rts}, Step{DTR, 0, kOut2 | rts},
                             Step{RTS, 0, kOut2}}) {
        testsupport::StartWatchingIoctl();
        step.line(step.level);
        const std::vector<IoctlCall> calls = testsupport::StopWatchingIoctl();
        ASSERT_EQ(calls.size(), first ? 2u : 1u);
        if (first) {
            EXPECT_EQ(calls.front().request, TIOCMGET);
        }
        EXPECT_EQ(calls.back().request, TIOCMSET);
        EXPECT_EQ(calls.back().bits, step.bits);
        EXPECT_EQ(testbed::ModemBits(terminal.device()), step.bits);
        first = false;
    }
    EXPECT_STREQ(LASTERROR(), "");
}

// A lines= part that the library cannot take refuses the opening, saying why.
TEST_F(RealPort, ALinesSettingItCannotTakeRefusesTheOpening) {
    PseudoTerminal terminal;
    struct Case {
        std::string setting;
        std::string reason;
    };
    for (const Case &c : {Case{terminal.device() + ",lines=fast",
                               "\"" + terminal.device() + ",lines=fast\": lines= takes each (one request a line, the "
                               "default) or both (DTR and RTS in one request)"},
                          Case{"sim,lines=both", "\"sim,lines=both\": lines= is for a serial device, whose driver "
                                                  "takes the requests"}}) {
        setenv("TIRVO_COM1", c.setting.c_str(), 1);
        EXPECT_EQ(OPENCOM("COM1:"), 0) << c.setting;
        EXPECT_EQ(std::string(LASTERROR()), c.reason);
    }
}

// Each input is read from its own modem bit; without an open port, or on a virtual port, there is
// nothing to read, and the virtual port says why.
TEST_F(RealPort, EachInputIsReadFromItsOwnModemBit) {
    EXPECT_EQ(CTS(), -1);
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    const int fd = open(terminal.device().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    struct Case {
        int bits;
        int16_t cts, dsr, dcd;
    };
    for (const Case &c : {Case{TIOCM_CTS, 1, 0, 0}, Case{TIOCM_DSR, 0, 1, 0}, Case{TIOCM_CAR, 0, 0, 1},
                          Case{TIOCM_CTS | TIOCM_CAR, 1, 0, 1}, Case{0, 0, 0, 0}}) {
        int bits = c.bits;
        ASSERT_EQ(ioctl(fd, TIOCMSET, &bits), 0);
        EXPECT_EQ(CTS(), c.cts) << c.bits;
        EXPECT_EQ(DSR(), c.dsr) << c.bits;
        EXPECT_EQ(DCD(), c.dcd) << c.bits;
    }
    close(fd);
    setenv("TIRVO_COM1", "sim", 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    LASTERROR();
    EXPECT_EQ(DSR(), -1);
    EXPECT_EQ(RXBREAK(), -1);
    EXPECT_EQ(std::string(LASTERROR()), "a virtual port's input lines follow nothing, and no break comes in on it");
}

// A pseudo-terminal keeps no break count, so a break is looked for among the bytes received, with
// their errors marked: a data byte 0377 followed by two NULs is data, which the marking doubles,
// not a break.
TEST_F(RealPort, DataThatLooksLikeABreakMarkIsNoBreak) {
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    EXPECT_EQ(RXBREAK(), 0);  // starts watching
    terminal.Send(std::string("\377\0\0", 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(RXBREAK(), 0);
    EXPECT_STREQ(LASTERROR(), "");
}

// A call that leaves a line as it is makes no system call, once the line has been set since the
// opening. A word's 51 calls, sent twice after the lines were set to 0: TXD(0) at its start never
// changes anything, DTR changes twice, TXD 32 times, and RTS where two neighbouring bits differ
// (and at the first bit when it differs from the level before).
void SendWordCalls(std::uint16_t word) {
    TXD(0);
    DTR(1);
    for (int bit = 15; bit >= 0; --bit) {
        RTS(((word >> bit) & 1) != 0 ? 0 : 1);
        TXD(1);
        TXD(0);
    }
    DTR(0);
}

struct SavedCallsCase {
    const char *name;
    std::uint16_t word;
    std::size_t first_calls;   // from RTS at 0
    std::size_t second_calls;  // from the RTS level the first left
};

void PrintTo(const SavedCallsCase &c, std::ostream *os) { *os << c.name; }

class SavedCalls : public RealPort, public testing::WithParamInterface<SavedCallsCase> {};

TEST_P(SavedCalls, OnlyChangesReachTheDevice) {
    const SavedCallsCase &c = GetParam();
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);

    testsupport::StartWatchingIoctl();
    DTR(0);  // levels unknown since the opening: each goes out
    RTS(0);
    TXD(0);
    EXPECT_EQ(testsupport::StopWatchingIoctl().size(), 3u);
    for (const std::size_t expected : {c.first_calls, c.second_calls}) {
        testsupport::StartWatchingIoctl();
        SendWordCalls(c.word);
        EXPECT_EQ(testsupport::StopWatchingIoctl().size(), expected);
    }
    EXPECT_EQ(testbed::ModemBits(terminal.device()), ((c.word & 1) != 0 ? 0 : TIOCM_RTS));
}

INSTANTIATE_TEST_SUITE_P(
    Words, SavedCalls,
    testing::Values(SavedCallsCase{"AllZero", 0x0000, 35, 34}, SavedCallsCase{"AllOne", 0xFFFF, 34, 34},
                    SavedCallsCase{"Alternating", 0x5555, 50, 50}, SavedCallsCase{"TopBitOnly", 0x8000, 35, 36}),
    [](const testing::TestParamInfo<SavedCallsCase> &info) { return std::string(info.param.name); });

TEST_F(RealPort, LineCallsWithoutAnOpenPortDoNothing) {
    CLOSECOM();
    testsupport::StartWatchingIoctl();
    DTR(1);
    RTS(1);
    TXD(1);
    CLOSECOM();
    EXPECT_TRUE(testsupport::StopWatchingIoctl().empty());
}

TEST_F(RealPort, OpeningAnotherPortClosesTheOldOne) {
    PseudoTerminal first, second;
    setenv("TIRVO_COM1", first.device().c_str(), 1);
    setenv("TIRVO_COM2", second.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    ASSERT_EQ(OPENCOM("COM2:"), 1);
    EXPECT_FALSE(first.Locked());
    EXPECT_FALSE(first.CarrierIgnored());
    EXPECT_TRUE(second.Locked());
    // A failed opening also leaves nothing open.
    setenv("TIRVO_COM3", "/nonexistent/tty", 1);
    EXPECT_EQ(OPENCOM("COM3:"), 0);
    EXPECT_FALSE(second.Locked());
}

TEST_F(RealPort, APortInUseIsRefused) {
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    const int other_program = open(terminal.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_EQ(flock(other_program, LOCK_EX | LOCK_NB), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OPENCOM("COM1:"), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(terminal.device()), std::string::npos) << message;
    close(other_program);
}

TEST_F(RealPort, AVanishedDeviceIsToldOnceAndReopeningRecoversIt) {
    char link[] = "/tmp/dds-port-XXXXXX";
    close(mkstemp(link));
    unlink(link);
    auto device = std::make_unique<PseudoTerminal>();
    ASSERT_EQ(symlink(device->device().c_str(), link), 0);
    setenv("TIRVO_COM1", link, 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    TXD(1);
    TXD(0);

    testing::internal::CaptureStderr();
    device->Hangup();
    for (int level : {1, 0, 1, 0}) {
        TXD(level);
        DTR(level);
        RTS(level);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find(link), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(EIO)), std::string::npos) << told;
    EXPECT_EQ(std::string(LASTERROR()), std::string(link) + ": setting TXD failed: " + std::strerror(EIO) + " (the device is gone)");
    EXPECT_STREQ(LASTERROR(), "");

    // The device comes back under the same name; the port's button closes and opens again.
    PseudoTerminal back;
    unlink(link);
    ASSERT_EQ(symlink(back.device().c_str(), link), 0);
    testing::internal::CaptureStderr();
    CLOSECOM();
    device.reset();
    EXPECT_EQ(OPENCOM("COM1:"), 1);
    TXD(1);
    TXD(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(LASTERROR(), "");
    EXPECT_TRUE(back.Locked());
    unlink(link);
}

struct RefusedCase {
    const char *port_name;
    const char *device;      // for TIRVO_COM1, or nullptr to leave it unset
    const char *reason;      // a part of the line on standard error
};

class RefusedOpening : public RealPort, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOpening, GivesZeroAndOneLineNamingTheDeviceAndReason) {
    const RefusedCase &c = GetParam();
    std::string device = c.device != nullptr ? c.device : "";
    if (device == "REGULAR_FILE") {
        char path[] = "/tmp/dds-not-a-tty-XXXXXX";
        close(mkstemp(path));
        device = path;
    }
    if (!device.empty()) setenv("TIRVO_COM1", device.c_str(), 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(OPENCOM(c.port_name), 0);
    const std::string message = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find(device), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // The same reason for the program, once.
    const std::string reason = LASTERROR();
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_NE(message.find(": " + reason + "\n"), std::string::npos) << message;
    EXPECT_STREQ(LASTERROR(), "");
    if (c.device != nullptr && std::string(c.device) == "REGULAR_FILE") unlink(device.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RefusedOpening,
    testing::Values(RefusedCase{"COM1:", "/nonexistent/ttyS9", "No such file or directory (no such port; "},
                    RefusedCase{"COM1:", "REGULAR_FILE", "not a terminal device"},
                    RefusedCase{"COM1:", "/dev/null", "not a terminal device"},
                    RefusedCase{"COM5:", nullptr, "not a port name"},
                    RefusedCase{"LPT1:", nullptr, "not a port name"}),
    [](const testing::TestParamInfo<RefusedCase> &info) {
        return testsupport::Identifier(std::string(info.param.port_name) + (info.param.device ? info.param.device : ""));
    });

// The opening takes the port, sets DTR and RTS low so that the module sees no frame, then
// clocks once: the break set and cleared, as TXD will be driven.
TEST_F(RealPort, OpeningClearsDtrAndRtsThenSetsAndClearsTheBreakOnce) {
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    testsupport::StartWatchingIoctl();
    testing::internal::CaptureStderr();
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<IoctlCall> calls = testsupport::StopWatchingIoctl();

    const std::vector<std::pair<unsigned long, int>> expected = {
        {TIOCEXCL, 0}, {TIOCMBIC, TIOCM_DTR | TIOCM_RTS}, {TIOCSBRK, 0}, {TIOCCBRK, 0}};
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].request, expected[i].first) << "call " << i;
        EXPECT_EQ(calls[i].bits, expected[i].second) << "call " << i;
    }
    EXPECT_STREQ(LASTERROR(), "");
}

// An adapter that cannot set the lines the module needs is refused at the opening, with the
// reason, and the port is given back untouched.
struct RefusedLineCase {
    const char *name;
    unsigned long request;  // the opening's call that fails
    int error;
    bool without_modem_lines;  // a plain pseudo-terminal: its own ENOTTY, no stand-in
};

void PrintTo(const RefusedLineCase &c, std::ostream *out) { *out << c.name; }

class RefusedLines : public RealPort, public testing::WithParamInterface<RefusedLineCase> {};

TEST_P(RefusedLines, FailTheOpeningWithTheReasonAndGiveThePortBack) {
    const RefusedLineCase &c = GetParam();
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    if (c.without_modem_lines) {
        testsupport::RestoreIoctl();
    } else {
        testsupport::FailIoctl(c.request, c.error);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(OPENCOM("COM1:"), 0);
    const std::string told = testing::internal::GetCapturedStderr();

    const std::string cannot =
        c.request == TIOCMBIC ? "the adapter cannot set DTR and RTS, which frame each word and carry its bits to the module: "
                              : "the adapter cannot send a break, which drives TXD, the module's clock: ";
    const std::string reason = terminal.device() + ": " + cannot + std::strerror(c.error);
    EXPECT_EQ(told, "TIRVO: cannot open COM1: " + reason + "\n");
    EXPECT_EQ(std::string(LASTERROR()), reason);
    EXPECT_FALSE(terminal.Locked());
    EXPECT_FALSE(terminal.Exclusive());
    EXPECT_FALSE(terminal.CarrierIgnored());
    testsupport::StartWatchingIoctl();
    TXD(1);
    DTR(1);
    EXPECT_TRUE(testsupport::StopWatchingIoctl().empty()) << "a line call reached the port";
}

// A pseudo-terminal has no modem lines; a PL2303 clone or the second port of a CP2105 answers
// ENOTTY to the break, a CDC-ACM device without the break capability EOPNOTSUPP; a device that
// went away, EIO.
INSTANTIATE_TEST_SUITE_P(
    Adapters, RefusedLines,
    testing::Values(RefusedLineCase{"PseudoTerminalHasNoModemLines", TIOCMBIC, ENOTTY, true},
                    RefusedLineCase{"ModemLinesGone", TIOCMBIC, EIO, false},
                    RefusedLineCase{"BreakSetNotATerminal", TIOCSBRK, ENOTTY, false},
                    RefusedLineCase{"BreakSetNotSupported", TIOCSBRK, EOPNOTSUPP, false},
                    RefusedLineCase{"BreakClearNotATerminal", TIOCCBRK, ENOTTY, false},
                    RefusedLineCase{"BreakSetGone", TIOCSBRK, EIO, false}),
    [](const testing::TestParamInfo<RefusedLineCase> &info) { return std::string(info.param.name); });

// Each kind of failure of the open port is told once for each opening, a later kind as well as
// the first; kinds met between two readings of LASTERROR are given together.
TEST_F(RealPort, EachNewKindOfLineFailureIsToldOnceForEachOpening) {
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    const std::string refused = terminal.device() + ": setting DTR failed: " + std::strerror(EINVAL);
    const std::string gone = terminal.device() + ": setting TXD failed: " + std::strerror(EIO) + " (the device is gone)";

    testsupport::FailIoctl(TIOCMBIS, EINVAL);
    DTR(1);
    EXPECT_EQ(std::string(LASTERROR()), refused);
    DTR(1);
    RTS(1);  // the same kind, on another line
    EXPECT_STREQ(LASTERROR(), "");

    terminal.Hangup();
    TXD(1);
    TXD(0);
    EXPECT_EQ(std::string(LASTERROR()), gone);

    // Both kinds again after a new opening, between two readings.
    PseudoTerminal next;
    setenv("TIRVO_COM2", next.device().c_str(), 1);
    ASSERT_EQ(OPENCOM("COM2:"), 1);
    testsupport::FailIoctl(TIOCMBIS, EINVAL);
    testsupport::FailIoctl(TIOCSBRK, EIO);
    for (int round = 0; round < 2; ++round) {
        DTR(1);
        TXD(1);
    }
    EXPECT_EQ(std::string(LASTERROR()), next.device() + ": setting DTR failed: " + std::strerror(EINVAL) + "; " +
                                             next.device() + ": setting TXD failed: " + std::strerror(EIO) +
                                             " (the device is gone)");
    EXPECT_STREQ(LASTERROR(), "");
}

// Nothing on standard error unless TIRVO_DEBUG asks for it: a failed opening, a warning about a
// port and a failed line call reach the program through LASTERROR alike.
struct DebugSettingCase {
    const char *name;
    const char *value;  // nullptr: not set
    bool lines;
};

void PrintTo(const DebugSettingCase &c, std::ostream *out) { *out << c.name; }

class DebugSetting : public RealPort, public testing::WithParamInterface<DebugSettingCase> {};

TEST_P(DebugSetting, DecidesAloneWhetherTheLibraryWritesOnStandardError) {
    const DebugSettingCase &c = GetParam();
    if (c.value == nullptr) {
        unsetenv("TIRVO_DEBUG");
    } else {
        setenv("TIRVO_DEBUG", c.value, 1);
    }
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", "/nonexistent/ttyS9", 1);
    setenv("TIRVO_COM2", terminal.device().c_str(), 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(OPENCOM("COM1:"), 0);
    const std::string not_opened = LASTERROR();
    testsupport::SlowIoctl(TIOCCBRK, std::chrono::milliseconds(25));
    ASSERT_EQ(OPENCOM("COM2:"), 1);
    const std::string notice = LASTERROR();
    testsupport::FailIoctl(TIOCMBIS, EINVAL);
    RTS(1);
    const std::string line_failure = LASTERROR();
    const std::string told = testing::internal::GetCapturedStderr();

    // The ports that exist follow, as this machine has them.
    const std::string missing = std::string("/nonexistent/ttyS9: ") + std::strerror(ENOENT) + " (no such port; ";
    EXPECT_EQ(not_opened.rfind(missing, 0), 0u) << not_opened;
    EXPECT_TRUE(not_opened.find("found", missing.size()) != std::string::npos) << not_opened;
    const std::string hint = "; plug in the adapter: ls /dev/serial/by-id/ lists those plugged in)";
    EXPECT_EQ(not_opened.substr(not_opened.size() - std::min(hint.size(), not_opened.size())), hint) << not_opened;
    EXPECT_NE(notice.find("the adapter emulates the break"), std::string::npos) << notice;
    EXPECT_EQ(line_failure, terminal.device() + ": setting RTS failed: " + std::strerror(EINVAL));
    const std::string lines = c.lines ? "TIRVO: cannot open COM1: " + not_opened + "\nTIRVO: COM2: " + notice +
                                            "\nTIRVO: " + line_failure + "\n"
                                      : "";
    EXPECT_EQ(told, lines);
}

INSTANTIATE_TEST_SUITE_P(Values, DebugSetting,
                         testing::Values(DebugSettingCase{"Unset", nullptr, false}, DebugSettingCase{"Empty", "", false},
                                         DebugSettingCase{"Zero", "0", false}, DebugSettingCase{"One", "1", true},
                                         DebugSettingCase{"AnyOther", "yes", true}),
                         [](const testing::TestParamInfo<DebugSettingCase> &info) { return std::string(info.param.name); });

// Reads the figure that `text` begins with, which must end where its unit begins: "2.5 s" is
// 2.5, while "2,5 s" (a decimal comma) is no figure.
bool ReadsUpToItsUnit(const std::string &text, double &value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() + text.size() && *end == ' ';
}

// The estimate the notice gives: "... so one frequency change will take about 2.5 s".
double EstimatedSeconds(const std::string &notice) {
    const std::string about = "one frequency change will take about ";
    const std::size_t at = notice.find(about);
    if (at == std::string::npos) return -1;
    const std::string rest = notice.substr(at + about.size());
    double value = -1;
    if (!ReadsUpToItsUnit(rest, value)) return -1;
    if (rest.find(" min") != std::string::npos) return value * 60;
    if (rest.find(" ms") != std::string::npos) return value / 1000;
    return value;
}

// What the notice says setting and clearing the break took: "took 61 ms", "took 1.3 s".
double TookSeconds(const std::string &notice) {
    const std::string took = "setting and clearing it took ";
    const std::size_t at = notice.find(took);
    if (at == std::string::npos) return -1;
    const std::string rest = notice.substr(at + took.size());
    double value = -1;
    if (!ReadsUpToItsUnit(rest, value)) return -1;
    return rest.find(" ms") != std::string::npos ? value / 1000 : value;
}

// The figures of a slow-break notice, against the delay each break change was given and the time
// the whole opening took as this test measured it: a busy machine stretches both the break and
// the opening, so no bound is fixed in advance. The estimate is 80 clock pulses of at least the
// delay each, and a little for the other line changes and the pauses. The notice rounds what the
// break took up: to a millisecond below a second, a tenth below 10 s, a second above.
void ExpectTheBreakFigures(const std::string &notice, double delayed_seconds, double opening_seconds) {
    const double took = TookSeconds(notice);
    const double rounding = opening_seconds < 1 ? 0.001 : opening_seconds < 10 ? 0.1 : 1;
    EXPECT_GE(took, delayed_seconds) << notice;
    EXPECT_LE(took, opening_seconds + rounding) << notice;
    const double seconds = EstimatedSeconds(notice);
    EXPECT_GE(seconds, 80 * delayed_seconds) << notice;
    EXPECT_LE(seconds, 80 * took + 1.6) << notice;
}

// Opens the port and gives how long the opening took, in seconds.
double OpeningSeconds(const char *port) {
    const auto started = std::chrono::steady_clock::now();
    const int opened = OPENCOM(port);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(opened, 1) << port;
    return took.count();
}

struct SlowBreakCase {
    const char *name;
    int set_milliseconds;  // the delay of each break change
    int clear_milliseconds;
};

void PrintTo(const SlowBreakCase &c, std::ostream *out) { *out << c.name; }

class SlowBreak : public RealPort, public testing::WithParamInterface<SlowBreakCase> {};

// An adapter that emulates the break takes long over one of its changes (a CH340 waits in the
// clear until its NUL byte is out). The opening succeeds, and the user is told once, with no less
// than it took.
TEST_P(SlowBreak, OpensAndTellsOnceWhatAFrequencyChangeWillTake) {
    const SlowBreakCase &c = GetParam();
    PseudoTerminal terminal;
    setenv("TIRVO_COM2", terminal.device().c_str(), 1);
    if (c.set_milliseconds > 0) testsupport::SlowIoctl(TIOCSBRK, std::chrono::milliseconds(c.set_milliseconds));
    if (c.clear_milliseconds > 0) testsupport::SlowIoctl(TIOCCBRK, std::chrono::milliseconds(c.clear_milliseconds));
    testing::internal::CaptureStderr();
    const double opening_seconds = OpeningSeconds("COM2:");
    const std::string told = testing::internal::GetCapturedStderr();
    if (HasFailure()) return;

    const std::string notice = LASTERROR();
    EXPECT_EQ(notice.rfind(terminal.device() + ": the adapter emulates the break (setting and clearing it took ", 0), 0u)
        << notice;
    EXPECT_EQ(told, "TIRVO: COM2: " + notice + "\n");
    ExpectTheBreakFigures(notice, (c.set_milliseconds + c.clear_milliseconds) / 1000.0, opening_seconds);
    EXPECT_STREQ(LASTERROR(), "");
    EXPECT_TRUE(terminal.Locked());

    testsupport::RestoreIoctl();
    testsupport::GiveModemLinesToPseudoTerminals();
    testing::internal::CaptureStderr();
    ASSERT_EQ(OPENCOM("COM2:"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "told again for a port that is quick now";
    EXPECT_STREQ(LASTERROR(), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, SlowBreak,
                         testing::Values(SlowBreakCase{"SlowSet", 30, 0}, SlowBreakCase{"SlowClear", 0, 30},
                                         SlowBreakCase{"BothSlow", 25, 21}),
                         [](const testing::TestParamInfo<SlowBreakCase> &info) { return std::string(info.param.name); });

// The library is loaded by programs whose users may write numbers with a comma; the notice keeps
// "." as the point, as every number the program shows.
TEST_F(RealPort, TheEmulatedBreakNoticeKeepsThePointInACommaLocale) {
    const testsupport::CommaLocale comma_locale;
    if (!comma_locale.active()) GTEST_SKIP() << testsupport::CommaLocaleMissing();
    PseudoTerminal terminal;
    setenv("TIRVO_COM2", terminal.device().c_str(), 1);
    testsupport::SlowIoctl(TIOCCBRK, std::chrono::milliseconds(30));
    testing::internal::CaptureStderr();
    const double opening_seconds = OpeningSeconds("COM2:");
    testing::internal::GetCapturedStderr();
    if (HasFailure()) return;
    ExpectTheBreakFigures(LASTERROR(), 0.030, opening_seconds);
}

// A USB adapter's own break takes a control transfer or two: a millisecond or two, no notice.
TEST_F(RealPort, ABreakOfAFewMillisecondsIsTheAdaptersOwn) {
    PseudoTerminal terminal;
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    testsupport::SlowIoctl(TIOCSBRK, std::chrono::milliseconds(2));
    testsupport::SlowIoctl(TIOCCBRK, std::chrono::milliseconds(2));
    testing::internal::CaptureStderr();
    ASSERT_EQ(OPENCOM("COM1:"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(LASTERROR(), "");
}

// Out of memory at any allocation of an opening, a line call or a closing: the operation fails,
// and nothing thrown leaves it, which would end the program. The port is given back. A long
// name, a slow break and a refused line change make the operations build texts of every kind.
TEST_F(RealPort, RunningOutOfMemoryAnywhereNeverEndsTheProgram) {
    PseudoTerminal terminal;
    char link[] = "/tmp/dds-a-port-whose-name-takes-memory-XXXXXX";
    close(mkstemp(link));
    unlink(link);
    ASSERT_EQ(symlink(terminal.device().c_str(), link), 0);
    setenv("TIRVO_COM1", link, 1);
    testsupport::SlowIoctl(TIOCCBRK, std::chrono::milliseconds(21));
    testsupport::FailIoctl(TIOCMBIS, EINVAL);

    int failed_openings = 0;
    int count = 1;
    for (;; ++count) {
        testing::internal::CaptureStderr();
        testsupport::FailAllocation(count);
        const int16_t opened = OPENCOM("COM1:");
        DTR(1);
        TXD(1);
        const std::string_view reason = LASTERROR();
        CLOSECOM();
        const bool failed = testsupport::StopFailingAllocations();
        const std::string told = testing::internal::GetCapturedStderr();
        if (!failed) {
            EXPECT_EQ(opened, 1) << told;
            break;
        }
        if (opened == 0) {
            ++failed_openings;
            EXPECT_NE(told.find("TIRVO: cannot open COM1"), std::string::npos) << "allocation " << count << ": " << told;
            EXPECT_NE(told.find(reason), std::string::npos) << "allocation " << count << ": " << told;
        }
        EXPECT_FALSE(terminal.Locked()) << "allocation " << count;
        EXPECT_FALSE(terminal.CarrierIgnored()) << "allocation " << count;
    }
    unlink(link);
    EXPECT_GT(count, 10) << "the stand-in met too few of the operations' allocations";
    EXPECT_GT(failed_openings, 0);
}

// Opening a device the user may not use. Root may use any, so as root the opening is tried by a
// child that has given up root for the user nobody.
TEST_F(RealPort, PermissionRefusalNamesTheNeededAccess) {
    PseudoTerminal terminal;
    chmod(terminal.device().c_str(), 0);
    setenv("TIRVO_COM1", terminal.device().c_str(), 1);
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(told[1], STDERR_FILENO);
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        _exit(OPENCOM("COM1:") == 0 ? 0 : 1);
    }
    close(told[1]);
    std::string message;
    char buffer[256];
    for (ssize_t got; (got = read(told[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(got));
    close(told[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not give up root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the opening did not fail";
    EXPECT_NE(message.find(terminal.device() + ": " + std::strerror(EACCES)), std::string::npos) << message;
    EXPECT_NE(message.find("dialout"), std::string::npos) << message;
}

}  // namespace
