// The program ddsctl as a shell or a script starts it: on the virtual synthesizer (sim:FILE),
// whose log tells each word the chip took, and on the recording port-line library, which tells
// each call. No test lets it near a real serial port.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/case_names.h"
#include "tests/support/comma_locale.h"
#include "tests/ddsctl_cases.h"
#include "tests/support/child_process.h"
#include "tests/support/line_hold.h"
#include "tests/support/program_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/sim_log.h"
#include "tests/support/temporary_folder.h"
#include "synth/tuning_word.h"

namespace {

using namespace ddsctlcases;
using testsupport::ChildProcess;
using testsupport::RunProgram;
using testsupport::WaitFor;
using Environment = std::map<std::string, std::string>;

// Every port a virtual synthesizer that writes to the log.
Environment OnVirtualSynthesizer(const std::string &log) {
    Environment environment;
    for (const char *port : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4"}) environment[port] = "sim:" + log;
    return environment;
}

// The recording library in place of the real one: it drives no port at all.
Environment OnRecordingLibrary(const testsupport::RecordingFile &recording) {
    return {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD", recording.path()}};
}

std::string Joined(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// A case named by the command line it gives, as much of it as keeps the test's whole name short.
template <typename Case>
std::string ArgumentsName(const testing::TestParamInfo<Case> &info) {
    return testsupport::NumberedName(info.index, Joined(info.param.arguments), 35);
}

int ExitStatus(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

class Ddsctl : public ::testing::Test {
protected:
    testsupport::TemporaryFolder folder;
    const std::string log = folder.File("chip.log");
};

// --- set ---------------------------------------------------------------------------------------

class DdsctlSet : public Ddsctl, public ::testing::WithParamInterface<SetCase> {};

TEST_P(DdsctlSet, ProgramsTheFrequencyAndTellsWhatTheChipMakes) {
    const SetCase &c = GetParam();
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.output, c.told + "\n");
    EXPECT_EQ(finished.errors, "");

    const ChipLog chip(log);
    const std::string port = c.told.substr(0, 4);
    ASSERT_FALSE(chip.lines.empty());
    EXPECT_EQ(chip.lines.front(), port + " opened: virtual synthesizer, master clock 50000 kHz");
    EXPECT_EQ(chip.Words(), WordsProgramming({c.kilohertz}, c.clock_khz));
    // What ddsctl says the chip makes is what the chip says, on the nominal clock the model has.
    if (c.clock_khz == 50000) {
        EXPECT_NE(c.told.find("makes " + chip.LastMade()), std::string::npos) << chip.LastMade();
    }
    EXPECT_EQ(testsupport::Last(chip.lines), port + " closed");
}

INSTANTIATE_TEST_SUITE_P(Units, DdsctlSet, ::testing::ValuesIn(kSetCases), ArgumentsName<SetCase>);

// The decimal point is "." for a user whose locale writes a comma, too.
TEST_F(Ddsctl, ReadsAndWritesAPointInACommaLocale) {
    // Without the locale the program would run in the C locale and show nothing of a comma's.
    if (!std::filesystem::exists(COMMA_LOCALE_DIR "/de_DE.UTF-8/LC_NUMERIC"))
        GTEST_SKIP() << testsupport::CommaLocaleMissing(COMMA_LOCALE_DIR);
    Environment environment = OnVirtualSynthesizer(log);
    environment["LOCPATH"] = COMMA_LOCALE_DIR;
    environment["LC_ALL"] = "de_DE.UTF-8";
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"set", "1.5 MHz"}, environment);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.output, "COM1: 1500 kHz, the synthesizer makes 1499.999990 kHz (tuning word 128849018)\n");
}

// The window's opening, on whichever port is named, then CLOSECOM and nothing else.
TEST(DdsctlCalls, SetOpensTheWindowsWayAndClosesAtTheEnd) {
    const testsupport::RecordingFile recording;
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"set", "100", "--port", "COM2"}, OnRecordingLibrary(recording));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    const std::vector<std::string> calls = recording.Calls();
    ASSERT_GT(calls.size(), 5u);
    EXPECT_EQ(testsupport::Head(calls, 4), (std::vector<std::string>{"OPENCOM COM2:", "DTR 0", "RTS 0", "TXD 0"}));
    const testsupport::LineDecoding decoded = testsupport::DecodeWords(testsupport::Tail(calls, 4));
    std::vector<std::uint16_t> expected = testsupport::kInit100Words;
    expected.insert(expected.end(), {0x6000, 0x9000});  // the select word's bits choose from now on
    EXPECT_EQ(decoded.words, expected);
    EXPECT_EQ(decoded.faults, std::vector<std::string>{});
    EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CLOSECOM"), 1);
}

// --- Refusals: nothing reaches the library, not even OPENCOM. ----------------------------------

class DdsctlRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DdsctlRefuses, BeforeThePortIsOpenedWithStatus2) {
    const RefusedCase &c = GetParam();
    const testsupport::RecordingFile recording;
    Environment environment = OnRecordingLibrary(recording);
    if (c.clock_setting != nullptr) environment["DDS_CLOCK"] = c.clock_setting;
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, environment);
    EXPECT_EQ(ExitStatus(finished.status), 2);
    EXPECT_EQ(finished.errors, "ddsctl: " + c.message + "\n" + (c.with_usage ? kUsage : ""));
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, DdsctlRefuses, ::testing::ValuesIn(kRefusedCases), ArgumentsName<RefusedCase>);

// --- A port that cannot be opened. -----------------------------------------------------------

class DdsctlPortFails : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(DdsctlPortFails, TellsTheErrorAndItsReasonWithStatus1) {
    unsetenv("TIRVO_DEBUG");
    testsupport::TemporaryFolder folder;
    const std::string unwritable = folder.File("no/such/folder/lines.vcd");
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, GetParam(), {{"TIRVO_COM1", "vcd:" + unwritable}}, "set 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string reason = unwritable + ": No such file or directory";
    EXPECT_EQ(finished.errors, "ddsctl: COM1: COM Interface Error: " + reason + "\n");
    EXPECT_EQ(finished.output, "");
}

// The opening is the window's, the lines to 0 included; then no word, and the port is closed. The
// failure is told in one line.
TEST_P(DdsctlPortFails, SendsNoWordAfterTheFailedOpening) {
    unsetenv("TIRVO_DEBUG");
    const testsupport::RecordingFile recording;
    Environment environment = OnRecordingLibrary(recording);
    environment["TIRVO_RECORD_FAIL"] = "COM2:";
    std::vector<std::string> arguments = GetParam();
    arguments.insert(arguments.begin(), {"-p", "COM2"});
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, arguments, environment, "set 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(finished.errors, "ddsctl: COM2: COM Interface Error: COM2: refused by the recording library\n");
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{"OPENCOM COM2:", "DTR 0", "RTS 0", "TXD 0", "CLOSECOM"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, DdsctlPortFails,
                         ::testing::Values(std::vector<std::string>{"set", "100"},
                                           std::vector<std::string>{"sweep", "1", "2", "--step", "1"},
                                           std::vector<std::string>{"run"}),
                         [](const auto &info) { return info.param.front(); });

// --- -p with a device or a virtual port: opened as COM1 in its place, named as given. ---------

TEST_F(Ddsctl, PortGivenAsADeviceOrAVirtualPortIsTheOneOpened) {
    const testsupport::PseudoTerminal terminal;
    const std::string vcd = folder.File("lines.vcd");
    // TIRVO_COM1 of the environment, which cannot be opened, gives way to -p.
    const Environment environment = {{"TIRVO_COM1", "vcd:" + folder.File("no/such/folder/lines.vcd")}};
    // The pseudo-terminal gets modem lines from a stand-in preloaded into the program, so that the
    // library takes it for a serial port.
    Environment with_modem_lines = environment;
    with_modem_lines["LD_PRELOAD"] = PTY_MODEM_LINES_LIBRARY;
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    with_modem_lines["ASAN_OPTIONS"] = std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
    const std::pair<std::string, const Environment *> ports[] = {
        {"sim:" + log, &environment}, {"sim@1ms:" + log, &environment}, {"vcd:" + vcd, &environment},
        {terminal.device(), &with_modem_lines}};
    for (const auto &[port, port_environment] : ports) {
        const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"-p", port, "set", "100"}, *port_environment);
        EXPECT_EQ(ExitStatus(finished.status), 0) << port << ": " << finished.errors;
        EXPECT_EQ(finished.output, port + ": 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n");
    }
    std::vector<std::uint16_t> twice = WordsProgramming({100});
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(ChipLog(log).Words(), twice);
    EXPECT_FALSE(testsupport::ReadLines(vcd).empty());
}

TEST_F(Ddsctl, PortGivenAsASettingThatFailsIsNamedInTheError) {
    const std::string unwritable = folder.File("no/such/folder/lines.vcd");
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"set", "100", "--port", "vcd:" + unwritable}, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string reason = unwritable + ": No such file or directory";
    EXPECT_EQ(finished.errors, "ddsctl: vcd:" + unwritable + ": COM Interface Error: " + reason + "\n");
    EXPECT_EQ(testsupport::ReadLines(log), std::vector<std::string>{});
}

// --- A port that stops working while in use (an adapter pulled out). ------------------------------

// Line calls (DTR, RTS, TXD) of the opening and of the sequences: 51 a word.
constexpr long kOpeningLineCalls = 3;
constexpr long kStartLineCalls = 9 * 51;    // the start-up and the choice handed to the select word
constexpr long kPreloadLineCalls = 4 * 51;  // a load into the idle register
constexpr long kStepLineCalls = 5 * 51;     // a load and the switch

// On the recording library, the port gone from the given line call after the opening on.
Environment GoneAt(const testsupport::RecordingFile &recording, long line_call) {
    Environment environment = OnRecordingLibrary(recording);
    environment["TIRVO_RECORD_GONE_AT"] = std::to_string(line_call);
    return environment;
}

const char kStopped[] = "ddsctl: COM1: COM1 stopped working: COM1: the device is gone\n";

class DdsctlPortStops : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("TIRVO_DEBUG"); }
    // The words that went to the lines after the opening, the failed sequence's included; CLOSECOM
    // last.
    std::vector<std::uint16_t> WordsSent() const {
        const std::vector<std::string> calls = recording.Calls();
        EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
        return testsupport::DecodeWords(testsupport::Tail(calls, 4)).words;
    }
    testsupport::RecordingFile recording;
};

TEST_F(DdsctlPortStops, SetTellsNoFrequencyMadeAndExits1) {
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"set", "100"}, GoneAt(recording, kOpeningLineCalls + 1));
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(finished.errors, kStopped);
    EXPECT_EQ(WordsSent(), WordsProgramming({100}));
}

// The step whose words did not go out is not told, and no step follows it.
TEST_F(DdsctlPortStops, SweepEndsAtTheStepThatFailedAndExits1) {
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"sweep", "1000", "1009", "--step", "1"},
                   GoneAt(recording, kOpeningLineCalls + kStartLineCalls + 2 * kStepLineCalls + 1));
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(Lines(std::regex_replace(finished.output, std::regex("[0-9]+:[0-9][0-9] left"), "#:## left")),
              (std::vector<std::string>{"COM1: 1000 kHz, step 1 of 10, #:## left", "COM1: 1001 kHz, step 2 of 10, #:## left",
                                        "COM1: 1002 kHz, step 3 of 10, #:## left"}));
    EXPECT_EQ(finished.errors, kStopped);
    EXPECT_EQ(WordsSent(), WordsPreloading({1000, 1001, 1002, 1003}));
}

// Every later line that needs the port gets the error; the others are answered as before, and the
// failure is told on standard error once.
TEST_F(DdsctlPortStops, RunAnswersAnErrorToEachLineThatNeedsThePort) {
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"run"}, GoneAt(recording, kOpeningLineCalls + kStartLineCalls + 1),
                   "set 100\nset 200\nwait 0\nsweep 1 3 --step 1\nset 300 MHz\nset 300\nquit\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string error = "error COM1 stopped working: COM1: the device is gone";
    EXPECT_EQ(Lines(finished.output),
              (std::vector<std::string>{
                  "ok 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)",
                  error,
                  "ok waited 0 s",
                  error,
                  "error \"300 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.",
                  error,
                  "ok quit",
              }));
    EXPECT_EQ(finished.errors, kStopped);
    EXPECT_EQ(WordsSent(), WordsProgramming({100, 200}));
}

// The port is named as -p gave it, in the line's prefix and in the message itself, whatever the
// library opens it as (COM1 with TIRVO_COM1 set to it, on the recording library here).
struct GivenPortCase {
    const char *given;
    const char *named;
};

class DdsctlNamesThePort : public DdsctlPortStops, public ::testing::WithParamInterface<GivenPortCase> {};

TEST_P(DdsctlNamesThePort, AsTheUserGaveIt) {
    const GivenPortCase &c = GetParam();
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"-p", c.given, "set", "100"}, GoneAt(recording, kOpeningLineCalls + 1));
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string named = c.named;
    const std::string library_name = named.rfind("COM", 0) == 0 ? named : "COM1";
    EXPECT_EQ(finished.errors,
              "ddsctl: " + named + ": " + named + " stopped working: " + library_name + ": the device is gone\n");
}

INSTANTIATE_TEST_SUITE_P(Ports, DdsctlNamesThePort,
                         ::testing::Values(GivenPortCase{"./adapter", "./adapter"}, GivenPortCase{"sim@1ms", "sim@1ms"},
                                           GivenPortCase{"com3:", "COM3"}),
                         [](const testing::TestParamInfo<GivenPortCase> &info) {
                             return testsupport::NumberedName(info.index, info.param.given);
                         });

// --- sweep ---------------------------------------------------------------------------------------

class DdsctlSweep : public Ddsctl, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(DdsctlSweep, SendsEachStepAndTellsItOnALineOfItsOwn) {
    const SweepCase &c = GetParam();
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(WithoutTimes(finished.output)), c.progress);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count(" opened: "), 1u);
    EXPECT_EQ(chip.Words(), WordsProgramming(c.frequencies));
    EXPECT_EQ(testsupport::Last(chip.lines), c.progress.front().substr(0, 4) + " closed");
}

INSTANTIATE_TEST_SUITE_P(Sweeps, DdsctlSweep, ::testing::ValuesIn(kSweepCases), ArgumentsName<SweepCase>);

TEST_F(Ddsctl, SweepOnATerminalRewritesOneLine) {
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "1002", "--step", "1"}, {OnVirtualSynthesizer(log), true});
    EXPECT_EQ(ExitStatus(sweep.Wait()), 0) << sweep.Errors();
    EXPECT_EQ(WithoutTimes(sweep.Output()),
              "\rCOM1: 1000 kHz, step 1 of 3, #:## left\033[K"
              "\rCOM1: 1001 kHz, step 2 of 3, #:## left\033[K"
              "\rCOM1: 1002 kHz, step 3 of 3, #:## left\033[K\n");
}

// Each frequency is held for the dwell, the last one included: the sweep takes at least that long.
TEST_F(Ddsctl, SweepHoldsEachStepForTheDwell) {
    const auto start = std::chrono::steady_clock::now();
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"sweep", "1000", "1001", "--step", "1", "--dwell", "0.3"}, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    EXPECT_EQ(ChipLog(log).Words(), WordsProgramming({1000, 1001}));
}

// The whole time of a sweep shared out among its steps: four of 0.1 s, the last one's included.
TEST_F(Ddsctl, SweepByItsWholeTimeTakesThatTime) {
    const auto start = std::chrono::steady_clock::now();
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"sweep", "1000", "1003", "--step", "1", "--time", "0.4 s"}, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(ChipLog(log).Words(), WordsProgramming({1000, 1001, 1002, 1003}));
}

// Where a step's words take longer than the dwell (a load is four words of 51 line changes at
// 1 ms each), the steps come as fast as the port allows, each tells how late it came, and a
// closing line tells how late the sweep ran.
TEST_F(Ddsctl, StepsSlowerThanTheDwellTellHowLateTheyCame) {
    Environment environment = OnVirtualSynthesizer(log);
    environment["TIRVO_COM1"] = "sim@1ms:" + log;
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"sweep", "1000", "1002", "--step", "1", "--dwell", "1ms"}, environment);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    const std::vector<std::string> lines = Lines(finished.output);
    ASSERT_EQ(lines.size(), 4u) << finished.output;
    EXPECT_EQ(lines[0].find(" late"), std::string::npos) << lines[0];
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_TRUE(std::regex_search(lines[k], std::regex(", [0-9.]+ (ms|s) late$"))) << lines[k];
    }
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex("COM1: 2 of 3 steps came late, up to [0-9.]+ (ms|s): such a step took [0-9.]+ (ms|s) on the "
                             "port \\(the median\\), longer than its dwell")))
        << lines[3];
}

// --- Clean steps: the chip's report of each change shows no frequency that was not asked for. --

struct CleanCase {
    std::vector<std::string> arguments;
    std::string input;
    std::vector<std::uint32_t> at_output;  // the tuning words, in the order of the steps
    std::size_t words;                     // all the words sent
};

void PrintTo(const CleanCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

// 0.7629295 kHz is tuning word 0x0000FFFF, 0.7629395 kHz 0x00010000; 195.3124884 kHz 0x00FFFFFF,
// 195.3125 kHz 0x01000000. Loaded into the register at the output, low half first, the first
// pair would make 0 Hz between the halves and the second 194.6 kHz.
const CleanCase kCleanCases[] = {
    // A set in run: the start-up and the choice handed to the select word (9), then a load and
    // one word for each change (5), one word for a frequency a register still holds.
    {{"run"}, "set 0.7629295\nset 0.7629395\nset 195.3124884\nset 195.3125\nset 195.3124884\n",
     {0xFFFF, 0x10000, 0xFFFFFF, 0x1000000, 0xFFFFFF}, 9 + 5 + 5 + 5 + 1},
    {{"sweep", "0.7629295", "0.7629395", "--points", "2", "--shape", "triangle", "--repeat", "2"}, "",
     {0xFFFF, 0x10000, 0xFFFF, 0x10000, 0xFFFF}, 9 + 5 + 1 + 1 + 1},
    {{"sweep", "195.3124884", "195.3125", "--points", "2", "--spacing", "log"}, "", {0xFFFFFF, 0x1000000}, 9 + 5},
    // Two frequencies by hand: after the first load each step is one word.
    {{"list", "--repeat", "3"}, "0.7629295\n0.7629395  # across the boundary\n",
     {0xFFFF, 0x10000, 0xFFFF, 0x10000, 0xFFFF, 0x10000}, 9 + 5 + 1 + 1 + 1 + 1},
};

class DdsctlClean : public Ddsctl, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(DdsctlClean, StepsPutOutNoFrequencyNotAskedFor) {
    const CleanCase &c = GetParam();
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, OnVirtualSynthesizer(log), c.input);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count("NOT ASKED FOR"), 0u) << testing::PrintToString(chip.lines);
    EXPECT_EQ(testsupport::TuningWordsAtTheOutput(chip.lines), c.at_output) << testing::PrintToString(chip.lines);
    EXPECT_EQ(chip.Words().size(), c.words);
}

INSTANTIATE_TEST_SUITE_P(Steps, DdsctlClean, ::testing::ValuesIn(kCleanCases), ArgumentsName<CleanCase>);

// --- list ----------------------------------------------------------------------------------------

TEST_F(Ddsctl, ListStepsThroughAFileWithItsDwellsAndRepeats) {
    const std::string file = folder.File("steps.txt");
    std::ofstream(file) << "# a receiver's channels\n1000 kHz 100 ms\n\n1.2 MHz\n800  # back below\n";
    const auto start = std::chrono::steady_clock::now();
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"list", file, "--dwell", "50ms", "--repeat", "2"}, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    // Two passes of 100 + 50 + 50 ms, each dwell longer than a load.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(Lines(WithoutTimes(finished.output)),
              (std::vector<std::string>{"COM1: 1000 kHz, step 1 of 3, pass 1 of 2, #:## left",
                                        "COM1: 1200 kHz, step 2 of 3, pass 1 of 2, #:## left",
                                        "COM1: 800 kHz, step 3 of 3, pass 1 of 2, #:## left",
                                        "COM1: 1000 kHz, step 1 of 3, pass 2 of 2, #:## left",
                                        "COM1: 1200 kHz, step 2 of 3, pass 2 of 2, #:## left",
                                        "COM1: 800 kHz, step 3 of 3, pass 2 of 2, #:## left"}));
    EXPECT_EQ(ChipLog(log).Words(), WordsProgramming({1000, 1200, 800, 1000, 1200, 800}));
}

struct ListRefusal {
    const char *name;
    std::vector<std::string> arguments;  // after "list"
    std::string input;
    std::string told;
};

void PrintTo(const ListRefusal &c, std::ostream *out) { *out << c.name; }

const ListRefusal kListRefusals[] = {
    {"BadLineOnInput", {}, "1000\n# fine so far\n40 MHz 1s\n2000\n",
     "ddsctl: line 3: \"40 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.\n"},
    {"BadDwellInAFile", {"@steps.txt"}, "1000 10ms\n1000 ten ms\n",
     "ddsctl: @steps.txt: line 2: \"1000 ten\" is not a frequency: \"ten\" is not a unit (Hz, kHz or MHz).\n"},
    {"EmptyInput", {}, "", "ddsctl: the list has no frequency in it\n"},
    {"NoSuchFile", {"/no/such/list.txt"}, "", "ddsctl: cannot read /no/such/list.txt: No such file or directory\n"},
    {"AFolder", {"@folder"}, "", "ddsctl: cannot read @folder: it is a folder, not a list\n"},
    // Endless input that never holds a line end: the first line is too long, and that ends it.
    {"EndlessBytes", {"/dev/zero"}, "", "ddsctl: /dev/zero: line 1: the line is longer than 65536 characters\n"},
};

class DdsctlListRefuses : public ::testing::TestWithParam<ListRefusal> {};

// The whole list is read first: a bad line refuses it before the port is even opened.
TEST_P(DdsctlListRefuses, TheWholeListBeforeAnythingIsSent) {
    const ListRefusal &c = GetParam();
    const testsupport::TemporaryFolder folder;
    const std::string file = folder.File("steps.txt");
    std::vector<std::string> arguments{"list"};
    std::string told = c.told;
    for (const std::string &argument : c.arguments) {
        if (argument == "@folder") {
            arguments.push_back(folder.path());
            told.replace(told.find(argument), argument.size(), folder.path());
            continue;
        }
        if (argument != "@steps.txt") {
            arguments.push_back(argument);
            continue;
        }
        std::ofstream(file) << c.input;
        arguments.push_back(file);
        told.replace(told.find(argument), argument.size(), file);
    }
    const testsupport::RecordingFile recording;
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, arguments, OnRecordingLibrary(recording), c.input);
    EXPECT_EQ(ExitStatus(finished.status), 2);
    EXPECT_EQ(finished.errors, told);
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Lists, DdsctlListRefuses, ::testing::ValuesIn(kListRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// A refused line ends the reading there, though the input goes on: `yes | ddsctl list`.
TEST(DdsctlList, ARefusedLineEndsTheReadingAtOnce) {
    const testsupport::RecordingFile recording;
    ChildProcess list(DDSCTL_PROGRAM, {"list"}, {OnRecordingLibrary(recording)});
    list.Write("1000\ny\ny\n");  // and the input stays open
    ASSERT_TRUE(WaitFor([&] { return !list.Errors().empty(); })) << "still reading";
    EXPECT_EQ(list.Errors(), "ddsctl: line 2: \"y\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.\n");
    EXPECT_EQ(ExitStatus(list.Wait()), 2);
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

// A list whose reading fails partway is not the list: a pseudo-terminal's main side gives its
// lines, then an input/output error once the other side has closed. Nothing of it is sent.
TEST(DdsctlList, AReadThatFailsPartwayRefusesTheWholeList) {
    const testsupport::RecordingFile recording;
    const int main_side = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(main_side, 0);
    ASSERT_EQ(grantpt(main_side), 0);
    ASSERT_EQ(unlockpt(main_side), 0);
    const int other_side = open(ptsname(main_side), O_RDWR | O_NOCTTY);
    ASSERT_GE(other_side, 0);
    const std::string line = "1000 kHz\n2000 kHz\n";
    ASSERT_EQ(write(other_side, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    close(other_side);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const Environment environment = OnRecordingLibrary(recording);
    std::vector<std::string> settings;
    for (const auto &[name, value] : environment) settings.push_back(name + "=" + value);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(main_side, STDIN_FILENO);
        dup2(errors[1], STDERR_FILENO);
        std::vector<char *> envp;
        for (std::string &setting : settings) envp.push_back(setting.data());
        envp.push_back(nullptr);
        char *argv[] = {const_cast<char *>(DDSCTL_PROGRAM), const_cast<char *>("list"), nullptr};
        execve(DDSCTL_PROGRAM, argv, envp.data());
        _exit(127);
    }
    close(errors[1]);
    close(main_side);
    std::string told;
    char buffer[256];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(got));
    close(errors[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(ExitStatus(status), 2);
    EXPECT_EQ(told, "ddsctl: cannot read the list: Input/output error\n");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

// One limit for the length of a line, whatever pieces the input comes in: the longest is taken,
// one character more is refused, by list and by run alike.
struct LongLineCase {
    const char *name;
    std::vector<std::string> arguments;
    std::string command;  // before the padding
    std::size_t length;   // of the whole line, its line end left out
    int status;
    std::string told;     // the last line of standard output for run, standard error for list
};

void PrintTo(const LongLineCase &c, std::ostream *out) { *out << c.name; }

const LongLineCase kLongLines[] = {
    {"ListTheLongest", {"list"}, "1000", 65536, 0, ""},
    {"ListOneMore", {"list"}, "1000", 65537, 2, "ddsctl: line 1: the line is longer than 65536 characters"},
    {"ListWellBeyond", {"list"}, "1000", 69000, 2, "ddsctl: line 1: the line is longer than 65536 characters"},
    {"RunTheLongest", {"run"}, "set 1000", 65536, 0, "ok 1000 kHz, the synthesizer makes 999.999989 kHz (tuning word 85899345)"},
    {"RunOneMore", {"run"}, "set 1000", 65537, 0, "error the line is longer than 65536 characters"},
    {"RunWellBeyond", {"run"}, "set 1000", 69000, 0, "error the line is longer than 65536 characters"},
};

class DdsctlLongLine : public Ddsctl, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(DdsctlLongLine, IsTakenUpToOneLimit) {
    const LongLineCase &c = GetParam();
    const std::string line = c.command + std::string(c.length - c.command.size(), ' ');
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, OnVirtualSynthesizer(log), line + "\n");
    EXPECT_EQ(ExitStatus(finished.status), c.status) << finished.errors;
    if (c.arguments.front() == "run") {
        EXPECT_EQ(testsupport::Last(Lines(finished.output)), c.told);
    } else if (c.status != 0) {
        EXPECT_EQ(finished.errors, c.told + "\n");
    } else {
        EXPECT_EQ(Lines(finished.output), std::vector<std::string>{"COM1: 1000 kHz, step 1 of 1, 0:00 left"});
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, DdsctlLongLine, ::testing::ValuesIn(kLongLines),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Interrupted: the sequence in progress is finished, the port closed. ---------------------

struct SignalCase {
    int signal_number;
    int status;
};

void PrintTo(const SignalCase &c, std::ostream *out) { *out << strsignal(c.signal_number); }

const SignalCase kSignals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

class DdsctlInterrupted : public Ddsctl, public ::testing::WithParamInterface<SignalCase> {
protected:
    // Whole words only, each sequence complete, the port closed: the steps told, and the next
    // one's frequency loaded into the idle register but never switched to.
    void ExpectEndedCleanly(const std::vector<double> &told, std::optional<double> next = std::nullopt) const {
        const ChipLog chip(log);
        EXPECT_EQ(chip.BrokenFrames(), 0u) << testing::PrintToString(chip.lines);
        std::vector<double> loaded = told;
        if (next) loaded.push_back(*next);
        EXPECT_EQ(chip.Words(), next ? WordsPreloading(loaded) : WordsProgramming(loaded));
        EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
    }
};

TEST_P(DdsctlInterrupted, SweepFinishesTheSequenceInProgressAndClosesThePort) {
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "2000", "--step", "1"}, {OnVirtualSynthesizer(log)});
    ASSERT_TRUE(WaitFor([&] { return Lines(sweep.Output()).size() >= 3; }));
    sweep.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);
    EXPECT_EQ(sweep.Errors(), "ddsctl: interrupted; COM1 is closed\n");
    // Every step told was sent, and no step after the last told.
    std::vector<double> told;
    for (std::size_t k = 0; k < Lines(sweep.Output()).size(); ++k) told.push_back(1000.0 + static_cast<double>(k));
    ExpectEndedCleanly(told, 1000.0 + static_cast<double>(told.size()));
}

TEST_P(DdsctlInterrupted, SweepEndsDuringADwell) {
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "1001", "--step", "1", "--dwell", "600"},
                       {OnVirtualSynthesizer(log)});
    ASSERT_TRUE(WaitFor([&] { return !sweep.Output().empty(); }));
    sweep.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);  // long before the dwell is over
    ExpectEndedCleanly({1000}, 1001);
}

// A signal that comes while the port is still being opened (held in OPENCOM): the port is closed
// again and not one word is sent.
TEST_P(DdsctlInterrupted, SweepEndsWhileThePortOpensAndSendsNoWord) {
    const testsupport::RecordingFile recording;
    const testsupport::LineHold hold;
    hold.Hold();
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "2000", "--step", "1"}, {OnRecordingLibrary(recording)});
    ASSERT_TRUE(WaitFor([&] { return !recording.Calls().empty(); }));
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{"OPENCOM COM1:"});
    sweep.Signal(GetParam().signal_number);
    hold.LetGo();
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);
    const std::vector<std::string> calls = recording.Calls();
    EXPECT_EQ(testsupport::DecodeWords(calls).words, std::vector<std::uint16_t>{});
    EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
    EXPECT_EQ(sweep.Output(), "");
}

// The last step of a sweep or list on a port whose words take time (sim@1ms: a load is about
// 0.29 s) tells that nothing is left but its own dwell: "0:00 left", not a step's time more.
struct LastStepCase {
    std::vector<std::string> arguments;
    std::string input;  // a list's lines
};

class DdsctlLastStep : public Ddsctl, public ::testing::WithParamInterface<LastStepCase> {};

TEST_P(DdsctlLastStep, ShowsNoTimeLeft) {
    Environment environment = OnVirtualSynthesizer(log);
    environment["TIRVO_COM1"] = "sim@1ms:" + log;
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, GetParam().arguments, environment, GetParam().input);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    const std::vector<std::string> lines = Lines(finished.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_search(lines.back(), std::regex(", 0:00 left$"))) << finished.output;
}

INSTANTIATE_TEST_SUITE_P(
    Progress, DdsctlLastStep,
    ::testing::Values(LastStepCase{{"sweep", "1000", "1002", "--step", "1", "--dwell", "0.4"}, ""},
                      LastStepCase{{"sweep", "1000", "1001", "--step", "1", "--dwell", "0.4", "--repeat", "2"}, ""},
                      LastStepCase{{"list"}, "1000 0.4\n1001 0.4\n1002 0.4\n"}),
    [](const testing::TestParamInfo<LastStepCase> &info) { return ArgumentsName(info); });

TEST_P(DdsctlInterrupted, RunEndsDuringItsSweep) {
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, {OnVirtualSynthesizer(log)});
    run.Write("set 500\nsweep 1000 2000 --step 1\nset 5\n");
    ASSERT_TRUE(WaitFor([&] { return ChipLog(log).Count(" write bits 31..16 ") >= 4; }));
    run.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(run.Wait()), GetParam().status);
    // The set was answered; the interrupted sweep is not, and the set after it was never read.
    EXPECT_EQ(Lines(run.Output()),
              std::vector<std::string>{"ok 500 kHz, the synthesizer makes 499.999989 kHz (tuning word 42949672)"});
    // Each load writes bits 31..16 once; the last one is the next step's, loaded while one dwelt.
    std::vector<double> sent{500};
    const std::size_t loads = ChipLog(log).Count(" write bits 31..16 ");
    for (std::size_t k = 1; k + 1 < loads; ++k) sent.push_back(999.0 + static_cast<double>(k));
    ExpectEndedCleanly(sent, 998.0 + static_cast<double>(loads));
}

TEST_P(DdsctlInterrupted, RunEndsWhileItWaitsForInput) {
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, {OnVirtualSynthesizer(log)});
    run.Write("set 100\n");
    ASSERT_TRUE(WaitFor([&] { return !run.Output().empty(); }));
    run.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(run.Wait()), GetParam().status);
    ExpectEndedCleanly({100});
}

// Repeated without end: pass after pass until the signal, each step whole, then the port closed.
TEST_P(DdsctlInterrupted, SweepRepeatedWithoutEndGoesOnUntilTheSignal) {
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "1001", "--step", "1", "--repeat", "0"},
                       {OnVirtualSynthesizer(log)});
    ASSERT_TRUE(WaitFor([&] { return Lines(sweep.Output()).size() >= 5; }));
    sweep.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);
    const std::vector<std::string> told = Lines(sweep.Output());
    ASSERT_GE(told.size(), 5u);
    // No time left is told for a sweep without an end.
    EXPECT_EQ(told[4], "COM1: 1000 kHz, step 1 of 2, pass 3");
    std::vector<double> sent;
    for (std::size_t k = 0; k < told.size(); ++k) sent.push_back(1000.0 + static_cast<double>(k % 2));
    ExpectEndedCleanly(sent, 1000.0 + static_cast<double>(told.size() % 2));
}

// Standard output a pipe that nobody reads: once it is full, the program waits to write, and a
// signal ends it all the same, the sequence whole and the port closed.
TEST_P(DdsctlInterrupted, SweepEndsWhileItsOutputIsNotRead) {
    const testsupport::RecordingFile recording;
    ChildProcess::Options options{OnRecordingLibrary(recording)};
    options.output_never_read = true;
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "0", "24000", "--step", "0.001"}, options);
    ASSERT_TRUE(WaitFor([&] { return sweep.OutputWaiting() > 0; }));
    // Waiting to write once no more calls come.
    std::size_t calls_seen = 0;
    ASSERT_TRUE(WaitFor([&] {
        const std::size_t before = calls_seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        calls_seen = recording.Calls().size();
        return calls_seen == before;
    }));
    sweep.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);
    const std::vector<std::string> calls = recording.Calls();
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(calls, 4)).faults, std::vector<std::string>{});
    EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
}

// On a port whose every line change costs 100 ms the load takes some 35 s, beyond the 20 s that
// Wait gives the program: the signal ends the cost's wait, the load in progress goes out whole at
// once and the port is closed.
TEST_P(DdsctlInterrupted, SetOnACostlyPortEndsTheCostAtTheSignal) {
    Environment environment = OnVirtualSynthesizer(log);
    environment["TIRVO_COM1"] = "sim@100ms:" + log;
    ChildProcess set(DDSCTL_PROGRAM, {"set", "1000"}, {environment});
    ASSERT_TRUE(WaitFor([&] { return ChipLog(log).lines.size() >= 1; }));  // opened
    // The opening's three changes, then well into the first word's fifty.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    set.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(set.Wait()), GetParam().status);
    ExpectEndedCleanly({1000});
}

// The signals are held back once SIGINT, SIGTERM and SIGHUP are blocked in the main thread: a
// signal sent from then on is ddsctl's to take.
bool SignalsHeldBack(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) != 0) continue;
        const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
        const unsigned long long wanted = 1ull << (SIGINT - 1) | 1ull << (SIGTERM - 1) | 1ull << (SIGHUP - 1);
        return (blocked & wanted) == wanted;
    }
    return false;
}

// A list from a FIFO that no program writes to yet: the wait for its writer is a wait for input,
// and a signal ends it before any port is opened.
TEST_P(DdsctlInterrupted, ListEndsWhileItsFifoHasNoWriter) {
    const std::string fifo = folder.File("steps.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const testsupport::RecordingFile recording;
    ChildProcess list(DDSCTL_PROGRAM, {"list", fifo}, {OnRecordingLibrary(recording)});
    ASSERT_TRUE(WaitFor([&] { return SignalsHeldBack(list.pid()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the wait
    list.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(list.Wait()), GetParam().status);
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, DdsctlInterrupted, ::testing::ValuesIn(kSignals),
                         [](const auto &info) { return "SIG" + std::string(sigabbrev_np(info.param.signal_number)); });

// --- Standard output that cannot be written ends the work as a signal does: the load in progress
// goes out whole, nothing after it, the port is closed; 141 for a reader that has gone, as for a
// program that SIGPIPE ended, 1 and the reason for any other failure. -------------------------

struct OutputFailureCase {
    std::string name;
    std::string shell;  // "$0" is ddsctl; the shell ends with ddsctl's status
    std::string input;
    std::vector<double> frequencies;  // asked for, in order: only a first part of them goes out
    int status;
    std::string errors;
    // A sweep loads the next step into the idle register while one dwells: its last load is
    // never switched to.
    bool last_load_preloaded = false;
};

void PrintTo(const OutputFailureCase &c, std::ostream *out) { *out << c.shell; }

std::string SetLines(int count) {
    std::string lines;
    for (int k = 1; k <= count; ++k) lines += "set " + std::to_string(k) + "\n";
    return lines;
}

std::vector<double> Steps(double first, int count) {
    std::vector<double> steps;
    for (int k = 0; k < count; ++k) steps.push_back(first + k);
    return steps;
}

const OutputFailureCase kOutputFailures[] = {
    {"SetToAFullDevice", R"("$0" set 1000 >/dev/full)", "", {1000}, 1,
     "ddsctl: standard output cannot be written: No space left on device\n"},
    {"SweepIntoAPipeWhoseReaderEnds", R"("$0" sweep 1000 1100 --step 1 | head -1 >/dev/null; exit "${PIPESTATUS[0]}")",
     "", Steps(1000, 101), 141, "", true},
    {"RunIntoAPipeWhoseReaderEnds", R"("$0" run | head -1 >/dev/null; exit "${PIPESTATUS[0]}")", SetLines(100),
     Steps(1, 100), 141, ""},
};

class DdsctlOutputFails : public Ddsctl, public ::testing::WithParamInterface<OutputFailureCase> {};

TEST_P(DdsctlOutputFails, EndsTheWorkAsASignalDoes) {
    const OutputFailureCase &c = GetParam();
    const testsupport::Finished finished =
        RunProgram("/bin/bash", {"-c", c.shell, DDSCTL_PROGRAM}, OnVirtualSynthesizer(log), c.input);
    EXPECT_EQ(ExitStatus(finished.status), c.status);
    EXPECT_EQ(finished.errors, c.errors);
    const ChipLog chip(log);
    EXPECT_EQ(chip.BrokenFrames(), 0u);
    const std::size_t loads = chip.Count(" write bits 31..16 ");
    ASSERT_GE(loads, 1u);
    // A pipe's reader that has gone stops the work well before its end.
    if (c.frequencies.size() > 1) {
        EXPECT_LT(loads, c.frequencies.size());
    }
    const std::vector<double> sent(c.frequencies.begin(), c.frequencies.begin() + static_cast<long>(std::min(loads, c.frequencies.size())));
    EXPECT_EQ(chip.Words(), c.last_load_preloaded ? WordsPreloading(sent) : WordsProgramming(sent));
    EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
}

INSTANTIATE_TEST_SUITE_P(Outputs, DdsctlOutputFails, ::testing::ValuesIn(kOutputFailures),
                         [](const auto &info) { return info.param.name; });

// Of several signals, the first one sent gives the exit status, whatever their numbers.
struct SignalOrderCase {
    int first;
    int second;
    int status;
};

void PrintTo(const SignalOrderCase &c, std::ostream *out) { *out << strsignal(c.first) << ", then " << strsignal(c.second); }

const SignalOrderCase kSignalOrders[] = {{SIGTERM, SIGINT, 143}, {SIGINT, SIGHUP, 130}};

class DdsctlSignalOrder : public ::testing::TestWithParam<SignalOrderCase> {};

TEST_P(DdsctlSignalOrder, TheFirstSignalSentGivesTheExitStatus) {
    const testsupport::RecordingFile recording;
    const testsupport::LineHold hold;
    hold.Hold();
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "2000", "--step", "1"}, {OnRecordingLibrary(recording)});
    // Held in OPENCOM, so both signals wait for the opening to end.
    ASSERT_TRUE(WaitFor([&] { return !recording.Calls().empty(); }));
    sweep.Signal(GetParam().first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sweep.Signal(GetParam().second);
    hold.LetGo();
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);
    EXPECT_EQ(testsupport::Last(recording.Calls()), "CLOSECOM");
}

INSTANTIATE_TEST_SUITE_P(Signals, DdsctlSignalOrder, ::testing::ValuesIn(kSignalOrders), [](const auto &info) {
    return "SIG" + std::string(sigabbrev_np(info.param.first)) + "ThenSIG" + sigabbrev_np(info.param.second);
});

// --- run -----------------------------------------------------------------------------------------

TEST_F(Ddsctl, RunAnswersEachLineAndGoesOnAfterABadOne) {
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"run"}, OnVirtualSynthesizer(log), kRunScript);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(finished.output), kRunAnswers);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count(" opened: "), 1u);
    EXPECT_EQ(chip.Words(), WordsProgramming(kRunFrequencies));
    EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
}

// Every line gets one whole answer line, whatever bytes it holds: a NUL byte neither cuts the
// answer nor loses its newline.
TEST_F(Ddsctl, RunAnswersALineHoldingANulByteWithOneWholeLine) {
    const std::string nul(1, '\0');
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"run"}, OnVirtualSynthesizer(log), "bog" + nul + "us\nset 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.output, "error unknown command \"bog" + nul + "us\": set, sweep, output, wait or quit\n"
                               "ok 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n");
}

// A script reads each answer before it writes the next line: answers are not kept back.
TEST_F(Ddsctl, RunAnswersAsSoonAsACommandIsDoneAndClosesAtTheEndOfInput) {
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, {OnVirtualSynthesizer(log)});
    run.Write("set 100\n");
    ASSERT_TRUE(WaitFor([&] { return Lines(run.Output()).size() == 1; })) << run.Output();
    run.Write("set 1 MHz");  // the last line, without a line end
    EXPECT_EQ(ExitStatus(run.Wait()), 0) << run.Errors();
    EXPECT_EQ(testsupport::Last(Lines(run.Output())), "ok 1000 kHz, the synthesizer makes 999.999989 kHz (tuning word 85899345)");
    EXPECT_EQ(testsupport::Last(ChipLog(log).lines), "COM1 closed");
}

// Started without standard input, run ends at once as at the end of its input.
TEST_F(Ddsctl, RunWithoutStandardInputEndsAsAtItsEnd) {
    ChildProcess::Options options{OnVirtualSynthesizer(log)};
    options.input_closed = true;
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, options);
    EXPECT_EQ(ExitStatus(run.Wait()), 0) << run.Errors();
    EXPECT_EQ(run.Output(), "");
    EXPECT_EQ(testsupport::Last(ChipLog(log).lines), "COM1 closed");
}

// The port is opened before the first line is read; the first frequency then goes out with
// InitSynthesizer.
TEST(DdsctlCalls, RunOpensFirstAndProgramsTheFirstFrequencyFromReset) {
    const testsupport::RecordingFile recording;
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, {OnRecordingLibrary(recording)});
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() == 4; }));
    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{"OPENCOM COM1:", "DTR 0", "RTS 0", "TXD 0"}));
    run.Write("wait 0\nset 100\nset 200\n");
    EXPECT_EQ(ExitStatus(run.Wait()), 0);
    const std::vector<std::string> calls = recording.Calls();
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(calls, 4)).words, WordsProgramming({100, 200}));
    EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OPENCOM COM1:"), 1);
}

// --- output off and on, calibrate ----------------------------------------------------------------

TEST_F(Ddsctl, OutputOffAndOnEachSendOneControlWord) {
    for (const OutputCase &c : kOutputCases) {
        std::remove(log.c_str());
        const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"output", c.state}, OnVirtualSynthesizer(log));
        EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
        EXPECT_EQ(finished.output, c.told + "\n");
        const ChipLog chip(log);
        EXPECT_EQ(chip.Words(), std::vector<std::uint16_t>{c.word});
        EXPECT_EQ(chip.Count(c.chip_told), 1u) << c.state;
    }
}

TEST_F(Ddsctl, RunLoadsWhileTheOutputIsOffAndOnReleasesTheChipWithoutAReload) {
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"run"}, OnVirtualSynthesizer(log), kOutputRunScript);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(finished.output), kOutputRunAnswers);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Words(), OutputRunWords());
    EXPECT_EQ(chip.Count("running"), 2u);  // once released, and the load after it
}

class DdsctlCalibrate : public Ddsctl, public ::testing::WithParamInterface<CalibrateCase> {};

TEST_P(DdsctlCalibrate, PrintsTheClockSettingAndOpensNoPort) {
    const CalibrateCase &c = GetParam();
    const testsupport::RecordingFile recording;
    Environment environment = OnRecordingLibrary(recording);
    if (c.clock_setting != nullptr) environment["DDS_CLOCK"] = c.clock_setting;
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, environment);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.output, c.told + "\n");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Measurements, DdsctlCalibrate, ::testing::ValuesIn(kCalibrateCases),
                         ArgumentsName<CalibrateCase>);

}  // namespace
