// The program ddsctl as a shell or a script starts it: on the virtual synthesizer (sim:FILE),
// whose log tells each word the chip took, and on the recording port-line library, which tells
// each call. No test lets it near a real serial port.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "call_log.h"
#include "case_names.h"
#include "child_process.h"
#include "line_hold.h"
#include "program_process.h"
#include "temporary_folder.h"
#include "tuning_word.h"

namespace {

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

// A case named by the command line it gives.
template <typename Case>
std::string ArgumentsName(const testing::TestParamInfo<Case> &info) {
    return testsupport::NumberedName(info.index, Joined(info.param.arguments));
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

// --- What the chip took, read from the virtual synthesizer's log. ---------------------------

struct ChipLog {
    std::vector<std::string> lines;

    explicit ChipLog(const std::string &path) : lines(testsupport::ReadLines(path)) {}

    std::vector<std::uint16_t> Words() const {
        std::vector<std::uint16_t> words;
        for (const std::string &line : lines) {
            const std::size_t word = line.find(" 0x");
            if (word != std::string::npos) words.push_back(static_cast<std::uint16_t>(std::stoul(line.substr(word + 3, 4), nullptr, 16)));
        }
        return words;
    }
    std::size_t Count(const std::string &part) const {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string &line) { return line.find(part) != std::string::npos; }));
    }
    // What the chip tells it makes after the last frequency load: "1234.499994 kHz (tuning word 106042742)".
    std::string LastMade() const {
        std::string made;
        for (const std::string &line : lines) {
            const std::size_t arrow = line.find(" -> ");
            const std::size_t end = line.find(')', arrow);
            if (arrow != std::string::npos && end != std::string::npos) made = line.substr(arrow + 4, end + 1 - arrow - 4);
        }
        return made;
    }
    // A frame that the closing cut short, or one too long, is told as a frame, not as a word.
    std::size_t BrokenFrames() const { return Count(" frame "); }
};

std::vector<std::uint16_t> LoadWords(double kilohertz) {
    const auto words = synth::FrequencyLoadWords(synth::SplitTuningWord(synth::TuningWord(kilohertz)));
    return {static_cast<std::uint16_t>(words[0]), static_cast<std::uint16_t>(words[1]),
            static_cast<std::uint16_t>(words[2]), static_cast<std::uint16_t>(words[3]), 0x8000};
}

// The words of InitSynthesizer for the first frequency and SetFrequency for each later one.
std::vector<std::uint16_t> WordsProgramming(const std::vector<double> &frequencies) {
    std::vector<std::uint16_t> words;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        if (k == 0) words.push_back(0xF800);
        const std::vector<std::uint16_t> load = LoadWords(frequencies[k]);
        words.insert(words.end(), load.begin(), load.end());
        if (k == 0) words.push_back(0xC000);
    }
    return words;
}

class Ddsctl : public ::testing::Test {
protected:
    testsupport::TemporaryFolder folder;
    const std::string log = folder.File("chip.log");
};

// --- set ---------------------------------------------------------------------------------------

struct SetCase {
    std::vector<std::string> arguments;
    double kilohertz;
    std::string told;
};

void PrintTo(const SetCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

const SetCase kSetCases[] = {
    {{"set", "1234.5"}, 1234.5, "COM1: 1234.5 kHz, the synthesizer makes 1234.499994 kHz (tuning word 106042742)"},
    {{"set", "1234.5kHz"}, 1234.5, "COM1: 1234.5 kHz, the synthesizer makes 1234.499994 kHz (tuning word 106042742)"},
    {{"set", "1.2345", "MHz"}, 1234.5, "COM1: 1234.5 kHz, the synthesizer makes 1234.499994 kHz (tuning word 106042742)"},
    {{"set", "1234500 hz"}, 1234.5, "COM1: 1234.5 kHz, the synthesizer makes 1234.499994 kHz (tuning word 106042742)"},
    {{"-p", "COM3", "set", "100"}, 100, "COM3: 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)"},
    {{"set", "0.5", "--port", "COM4"}, 0.5, "COM4: 0.5 kHz, the synthesizer makes 0.499992 kHz (tuning word 42949)"},
    {{"set", "0"}, 0, "COM1: 0 kHz, the synthesizer makes 0.000000 kHz (tuning word 0)"},
    {{"set", "24999.99999"}, 24999.99999,
     "COM1: 24999.99999 kHz, the synthesizer makes 24999.999988 kHz (tuning word 2147483647)"},
};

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
    EXPECT_EQ(chip.Words(), WordsProgramming({c.kilohertz}));
    // What ddsctl says the chip makes is what the chip says.
    EXPECT_NE(c.told.find("makes " + chip.LastMade()), std::string::npos) << chip.LastMade();
    EXPECT_EQ(chip.lines.back(), port + " closed");
}

INSTANTIATE_TEST_SUITE_P(Units, DdsctlSet, ::testing::ValuesIn(kSetCases), ArgumentsName<SetCase>);

// The decimal point is "." for a user whose locale writes a comma, too.
TEST_F(Ddsctl, ReadsAndWritesAPointInACommaLocale) {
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
    EXPECT_EQ(decoded.words, testsupport::kInit100Words);
    EXPECT_EQ(decoded.faults, std::vector<std::string>{});
    EXPECT_EQ(calls.back(), "CLOSECOM");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CLOSECOM"), 1);
}

// --- Refusals: nothing reaches the library, not even OPENCOM. ----------------------------------

struct RefusedCase {
    std::vector<std::string> arguments;
    std::string message;
    bool with_usage;
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

const char kUsage[] =
    "usage: ddsctl [-p|--port COMn] set FREQUENCY\n"
    "       ddsctl [-p|--port COMn] sweep START STOP --step STEP [--dwell SECONDS] [--repeat N]\n"
    "       ddsctl [-p|--port COMn] run\n"
    "       ddsctl --help | --version\n";

const RefusedCase kRefusedCases[] = {
    {{"set", "abc"}, "\"abc\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.", false},
    {{"set", "12 kHzz"}, "\"12 kHzz\" is not a frequency: \"kHzz\" is not a unit (Hz, kHz or MHz).", false},
    {{"set", "25", "MHz"}, "\"25 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"set", "-1"}, "\"-1\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"set", "1e999"}, "\"1e999\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"sweep", "24000", "25000", "--step", "100"},
     "\"25000\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"sweep", "1", "2", "--step", "1", "--dwell", "soon"},
     "--dwell \"soon\": a number of seconds, 0 or more, is needed.", false},
    {{"sweep", "1", "2", "--step", "0"}, "the step of a sweep must not be 0", true},
    {{"sweep", "1", "2"}, "sweep needs --step STEP", true},
    {{"play"}, "unknown command \"play\": set, sweep or run", true},
    {{}, "a command is needed: set, sweep or run", true},
    {{"set", "100", "--loud"}, "unknown option \"--loud\"", true},
    {{"set"}, "set takes one frequency", true},
    {{"-p", "COM5", "set", "100"}, "unknown port \"COM5\": COM1 to COM4", true},
    {{"run", "script.txt"}, "run takes no arguments: its commands come on standard input", true},
    {{"set", "100", "--repeat", "2"}, "--repeat goes only with sweep", true},
    {{"run", "--repeat", "0"}, "--repeat goes only with sweep", true},
};

class DdsctlRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DdsctlRefuses, BeforeThePortIsOpenedWithStatus2) {
    const RefusedCase &c = GetParam();
    const testsupport::RecordingFile recording;
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, OnRecordingLibrary(recording));
    EXPECT_EQ(ExitStatus(finished.status), 2);
    EXPECT_EQ(finished.errors, "ddsctl: " + c.message + "\n" + (c.with_usage ? kUsage : ""));
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, DdsctlRefuses, ::testing::ValuesIn(kRefusedCases), ArgumentsName<RefusedCase>);

// --- A port that cannot be opened. -----------------------------------------------------------

class DdsctlPortFails : public ::testing::TestWithParam<std::vector<std::string>> {};

// The port-line library's own lines, which only its debugging setting asks for, left out.
std::string WithoutLibraryLines(const std::string &errors) {
    std::string kept;
    for (const std::string &line : Lines(errors)) {
        if (line.compare(0, 6, "TIRVO:") != 0) kept += line + "\n";
    }
    return kept;
}

TEST_P(DdsctlPortFails, TellsTheErrorAndItsReasonWithStatus1) {
    unsetenv("TIRVO_DEBUG");
    testsupport::TemporaryFolder folder;
    const std::string unwritable = folder.File("no/such/folder/lines.vcd");
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, GetParam(), {{"TIRVO_COM1", "vcd:" + unwritable}}, "set 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string reason = unwritable + ": No such file or directory";
    EXPECT_EQ(WithoutLibraryLines(finished.errors), "ddsctl: COM1: COM Interface Error: " + reason + "\n");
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

// --- A port that stops working while in use (an adapter pulled out). ------------------------------

// Line calls (DTR, RTS, TXD) of the opening and of the sequences: 51 a word.
constexpr long kOpeningLineCalls = 3;
constexpr long kInitLineCalls = 7 * 51;
constexpr long kLoadLineCalls = 5 * 51;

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
        EXPECT_EQ(calls.back(), "CLOSECOM");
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
                   GoneAt(recording, kOpeningLineCalls + kInitLineCalls + 2 * kLoadLineCalls + 1));
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(Lines(std::regex_replace(finished.output, std::regex("[0-9]+:[0-9][0-9] left"), "#:## left")),
              (std::vector<std::string>{"COM1: 1000 kHz, step 1 of 10, #:## left", "COM1: 1001 kHz, step 2 of 10, #:## left",
                                        "COM1: 1002 kHz, step 3 of 10, #:## left"}));
    EXPECT_EQ(finished.errors, kStopped);
    EXPECT_EQ(WordsSent(), WordsProgramming({1000, 1001, 1002, 1003}));
}

// Every later line that needs the port gets the error; the others are answered as before, and the
// failure is told on standard error once.
TEST_F(DdsctlPortStops, RunAnswersAnErrorToEachLineThatNeedsThePort) {
    const testsupport::Finished finished =
        RunProgram(DDSCTL_PROGRAM, {"run"}, GoneAt(recording, kOpeningLineCalls + kInitLineCalls + 1),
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

// --- sweep ---------------------------------------------------------------------------------------

struct SweepCase {
    std::vector<std::string> arguments;
    std::vector<double> frequencies;  // in the order sent
    std::vector<std::string> progress;  // each step's line, its time left as "#:##"
};

void PrintTo(const SweepCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

const SweepCase kSweepCases[] = {
    {{"sweep", "1000", "1002", "--step", "1"},
     {1000, 1001, 1002},
     {"COM1: 1000 kHz, step 1 of 3, #:## left", "COM1: 1001 kHz, step 2 of 3, #:## left",
      "COM1: 1002 kHz, step 3 of 3, #:## left"}},
    // Downwards, the step's sign ignored, twice, with the units apart.
    {{"sweep", "1", "MHz", "998", "kHz", "--step", "-1000", "Hz", "--repeat", "2", "-p", "COM2"},
     {1000, 999, 998, 1000, 999, 998},
     {"COM2: 1000 kHz, step 1 of 3, pass 1 of 2, #:## left", "COM2: 999 kHz, step 2 of 3, pass 1 of 2, #:## left",
      "COM2: 998 kHz, step 3 of 3, pass 1 of 2, #:## left", "COM2: 1000 kHz, step 1 of 3, pass 2 of 2, #:## left",
      "COM2: 999 kHz, step 2 of 3, pass 2 of 2, #:## left", "COM2: 998 kHz, step 3 of 3, pass 2 of 2, #:## left"}},
    // STOP is not met by a step.
    {{"sweep", "10", "12.5", "--step=1"},
     {10, 11, 12},
     {"COM1: 10 kHz, step 1 of 3, #:## left", "COM1: 11 kHz, step 2 of 3, #:## left",
      "COM1: 12 kHz, step 3 of 3, #:## left"}},
};

std::string WithoutTimes(const std::string &text) {
    return std::regex_replace(text, std::regex("[0-9]+:[0-9][0-9] left"), "#:## left");
}

class DdsctlSweep : public Ddsctl, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(DdsctlSweep, SendsEachStepAndTellsItOnALineOfItsOwn) {
    const SweepCase &c = GetParam();
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, c.arguments, OnVirtualSynthesizer(log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(WithoutTimes(finished.output)), c.progress);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count(" opened: "), 1u);
    EXPECT_EQ(chip.Words(), WordsProgramming(c.frequencies));
    EXPECT_EQ(chip.lines.back(), c.progress.front().substr(0, 4) + " closed");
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

// --- Interrupted: the sequence in progress is finished, the port closed. ---------------------

struct SignalCase {
    int signal_number;
    int status;
};

void PrintTo(const SignalCase &c, std::ostream *out) { *out << strsignal(c.signal_number); }

const SignalCase kSignals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

class DdsctlInterrupted : public Ddsctl, public ::testing::WithParamInterface<SignalCase> {
protected:
    // Whole words only, each sequence complete, the port closed.
    void ExpectEndedCleanly(const std::vector<double> &frequencies) const {
        const ChipLog chip(log);
        EXPECT_EQ(chip.BrokenFrames(), 0u) << testing::PrintToString(chip.lines);
        EXPECT_EQ(chip.Words(), WordsProgramming(frequencies));
        EXPECT_EQ(chip.lines.back(), "COM1 closed");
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
    ExpectEndedCleanly(told);
}

TEST_P(DdsctlInterrupted, SweepEndsDuringADwell) {
    ChildProcess sweep(DDSCTL_PROGRAM, {"sweep", "1000", "1001", "--step", "1", "--dwell", "600"},
                       {OnVirtualSynthesizer(log)});
    ASSERT_TRUE(WaitFor([&] { return !sweep.Output().empty(); }));
    sweep.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(sweep.Wait()), GetParam().status);  // long before the dwell is over
    ExpectEndedCleanly({1000});
}

TEST_P(DdsctlInterrupted, RunEndsDuringItsSweep) {
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, {OnVirtualSynthesizer(log)});
    run.Write("set 500\nsweep 1000 2000 --step 1\nset 5\n");
    ASSERT_TRUE(WaitFor([&] { return ChipLog(log).Count(" write bits 31..16 ") >= 4; }));
    run.Signal(GetParam().signal_number);
    EXPECT_EQ(ExitStatus(run.Wait()), GetParam().status);
    // The set was answered; the interrupted sweep is not, and the set after it was never read.
    EXPECT_EQ(Lines(run.Output()),
              std::vector<std::string>{"ok 500 kHz, the synthesizer makes 499.999989 kHz (tuning word 42949672)"});
    std::vector<double> sent{500};
    for (std::size_t k = 1; k < ChipLog(log).Count(" write bits 31..16 "); ++k) sent.push_back(999.0 + static_cast<double>(k));
    ExpectEndedCleanly(sent);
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
    ExpectEndedCleanly(sent);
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
    EXPECT_EQ(calls.back(), "CLOSECOM");
}

INSTANTIATE_TEST_SUITE_P(Signals, DdsctlInterrupted, ::testing::ValuesIn(kSignals),
                         [](const auto &info) { return "SIG" + std::string(sigabbrev_np(info.param.signal_number)); });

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
    EXPECT_EQ(recording.Calls().back(), "CLOSECOM");
}

INSTANTIATE_TEST_SUITE_P(Signals, DdsctlSignalOrder, ::testing::ValuesIn(kSignalOrders), [](const auto &info) {
    return "SIG" + std::string(sigabbrev_np(info.param.first)) + "ThenSIG" + sigabbrev_np(info.param.second);
});

// --- run -----------------------------------------------------------------------------------------

TEST_F(Ddsctl, RunAnswersEachLineAndGoesOnAfterABadOne) {
    const std::string nul(1, '\0');
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"run"}, OnVirtualSynthesizer(log),
                                                      std::string("set 100\n"
                                                                  "bogus 5\n") +
                                                      "bog" + nul + "us\n" +
                                                      "# a comment, then a blank line\n"
                                                      "\n"
                                                      "set 200 kHz\r\n"
                                                      "set 30 MHz\n"
                                                      "sweep 1 3 --step 1   # the low end\n"
                                                      "wait 0.01\n"
                                                      "quit\n"
                                                      "set 5\n");
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(finished.output),
              (std::vector<std::string>{
                  "ok 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)",
                  "error unknown command \"bogus\": set, sweep, wait or quit",
                  "error unknown command \"bog" + nul + "us\": set, sweep, wait or quit",
                  "ok 200 kHz, the synthesizer makes 199.999998 kHz (tuning word 17179869)",
                  "error \"30 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.",
                  "ok 3 steps from 1 kHz to 3 kHz, the synthesizer makes 3.000000 kHz (tuning word 257698)",
                  "ok waited 0.01 s",
                  "ok quit",
              }));
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count(" opened: "), 1u);
    EXPECT_EQ(chip.Words(), WordsProgramming({100, 200, 1, 2, 3}));
    EXPECT_EQ(chip.lines.back(), "COM1 closed");
}

// A script reads each answer before it writes the next line: answers are not kept back.
TEST_F(Ddsctl, RunAnswersAsSoonAsACommandIsDoneAndClosesAtTheEndOfInput) {
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, {OnVirtualSynthesizer(log)});
    run.Write("set 100\n");
    ASSERT_TRUE(WaitFor([&] { return Lines(run.Output()).size() == 1; })) << run.Output();
    run.Write("set 1 MHz");  // the last line, without a line end
    EXPECT_EQ(ExitStatus(run.Wait()), 0) << run.Errors();
    EXPECT_EQ(Lines(run.Output()).back(), "ok 1000 kHz, the synthesizer makes 999.999989 kHz (tuning word 85899345)");
    EXPECT_EQ(ChipLog(log).lines.back(), "COM1 closed");
}

// Started without standard input, run ends at once as at the end of its input.
TEST_F(Ddsctl, RunWithoutStandardInputEndsAsAtItsEnd) {
    ChildProcess::Options options{OnVirtualSynthesizer(log)};
    options.input_closed = true;
    ChildProcess run(DDSCTL_PROGRAM, {"run"}, options);
    EXPECT_EQ(ExitStatus(run.Wait()), 0) << run.Errors();
    EXPECT_EQ(run.Output(), "");
    EXPECT_EQ(ChipLog(log).lines.back(), "COM1 closed");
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
    std::vector<std::uint16_t> expected = testsupport::kInit100Words;
    for (const std::uint16_t word : LoadWords(200)) expected.push_back(word);
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(calls, 4)).words, expected);
    EXPECT_EQ(calls.back(), "CLOSECOM");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OPENCOM COM1:"), 1);
}

}  // namespace
