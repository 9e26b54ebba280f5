// The program ddsctl as a shell or a script starts it: on the virtual synthesizer (sim:FILE),
// whose log tells each word the chip took, and on the recording port-line library, which tells
// each call. No test lets it near a real serial port.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "call_log.h"
#include "case_names.h"
#include "child_process.h"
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

std::vector<std::uint16_t> LoadWords(double kilohertz, double clock_khz = 50000) {
    const auto words = synth::FrequencyLoadWords(synth::SplitTuningWord(synth::TuningWord(kilohertz, clock_khz)));
    return {static_cast<std::uint16_t>(words[0]), static_cast<std::uint16_t>(words[1]),
            static_cast<std::uint16_t>(words[2]), static_cast<std::uint16_t>(words[3]), 0x8000};
}

// The words of InitSynthesizer for the first frequency and SetFrequency for each later one.
std::vector<std::uint16_t> WordsProgramming(const std::vector<double> &frequencies, double clock_khz = 50000) {
    std::vector<std::uint16_t> words;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        if (k == 0) words.push_back(0xF800);
        const std::vector<std::uint16_t> load = LoadWords(frequencies[k], clock_khz);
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
    double clock_khz = 50000;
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
    // The module's own clock: the tuning word, and what the chip makes, follow it.
    {{"--clock", "49999.2kHz", "set", "10MHz"}, 10000,
     "COM1: 10000 kHz, the synthesizer makes 9999.999996 kHz (tuning word 859007203)", 49999.2},
    {{"--clock", "49.9992", "MHz", "set", "10MHz"}, 10000,
     "COM1: 10000 kHz, the synthesizer makes 9999.999996 kHz (tuning word 859007203)", 49999.2},
    {{"--clock=-16ppm", "set", "10MHz"}, 10000,
     "COM1: 10000 kHz, the synthesizer makes 9999.999996 kHz (tuning word 859007203)", 49999.2},
    {{"--clock", "50.01MHz", "set", "25000"}, 25000,
     "COM1: 25000 kHz, the synthesizer makes 24999.999998 kHz (tuning word 2147054237)", 50010},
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
    EXPECT_EQ(chip.Words(), WordsProgramming({c.kilohertz}, c.clock_khz));
    // What ddsctl says the chip makes is what the chip says, on the nominal clock the model has.
    if (c.clock_khz == 50000) {
        EXPECT_NE(c.told.find("makes " + chip.LastMade()), std::string::npos) << chip.LastMade();
    }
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
    const char *clock_setting = nullptr;  // DDS_CLOCK
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

const char kUsage[] =
    "usage: ddsctl [-p|--port COMn] [--clock CLOCK] set FREQUENCY\n"
    "       ddsctl [-p|--port COMn] [--clock CLOCK] sweep START STOP --step STEP [--dwell SECONDS] [--repeat N]\n"
    "       ddsctl [-p|--port COMn] [--clock CLOCK] output off|on\n"
    "       ddsctl [-p|--port COMn] [--clock CLOCK] run\n"
    "       ddsctl [-p|--port COMn] [--clock CLOCK] serve [--listen ADDRESS:PORT]\n"
    "       ddsctl [--clock CLOCK] calibrate SET MEASURED\n"
    "       ddsctl --help | --version\n";

const char kClockRange[] =
    "the module's clock must be from 1 MHz to 100 MHz, or an offset from 50 MHz of at most 1000 ppm either way.";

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
    {{"play"}, "unknown command \"play\": set, sweep, output, run, serve or calibrate", true},
    {{}, "a command is needed: set, sweep, output, run, serve or calibrate", true},
    {{"set", "100", "--loud"}, "unknown option \"--loud\"", true},
    {{"set"}, "set takes one frequency", true},
    {{"-p", "COM5", "set", "100"}, "unknown port \"COM5\": COM1 to COM4", true},
    {{"run", "script.txt"}, "run takes no arguments: its commands come on standard input", true},
    // The clock: out of its range, not a clock, and the limit that follows it.
    {{"--clock", "200MHz", "set", "1"}, std::string("--clock \"200MHz\": ") + kClockRange, false},
    {{"--clock", "0.5MHz", "set", "1"}, std::string("--clock \"0.5MHz\": ") + kClockRange, false},
    {{"--clock", "1001ppm", "set", "1"}, std::string("--clock \"1001ppm\": ") + kClockRange, false},
    {{"set", "1"}, std::string("DDS_CLOCK \"-2000 ppm\": ") + kClockRange, false, "-2000 ppm"},
    {{"set", "1"}, "DDS_CLOCK \"fast\" is not a clock: a frequency (Hz, kHz or MHz) or an offset in ppm is needed.",
     false, "fast"},
    {{"--clock", "49999.2kHz", "set", "24999.6kHz"},
     "\"24999.6kHz\": The frequency must be from 0 kHz up to, but not including, 24999.6 kHz.", false},
    {{"set", "24999.6kHz"}, "\"24999.6kHz\": The frequency must be from 0 kHz up to, but not including, 24999.6 kHz.",
     false, "-16ppm"},
    {{"output", "dim"}, "output takes off or on", true},
    {{"serve", "--listen", "5025"}, "--listen \"5025\": ADDRESS:PORT is needed, such as 127.0.0.1:5025", true},
    {{"set", "1", "--listen", "127.0.0.1:5025"}, "--listen goes only with serve", true},
    {{"calibrate", "10MHz"}, "calibrate takes two frequencies, SET and MEASURED", true},
    {{"calibrate", "0", "1"}, "SET must be above 0 kHz: a clock cannot be worked out from 0.", false},
    {{"calibrate", "10MHz", "-1"}, "MEASURED must be above 0 kHz.", false},
    {{"calibrate", "10MHz", "30MHz"},
     std::string("30000 kHz measured for 10000 kHz gives the clock 150000.000035kHz: \"150000.000035kHz\": ") +
         kClockRange,
     false},
};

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
    testsupport::TemporaryFolder folder;
    const std::string unwritable = folder.File("no/such/folder/lines.vcd");
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, GetParam(), {{"TIRVO_COM1", "vcd:" + unwritable}}, "set 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string reason = unwritable + ": No such file or directory";
    EXPECT_EQ(finished.errors, "TIRVO: cannot open COM1: " + reason + "\n" +
                                   "ddsctl: COM1: COM Interface Error: " + reason + "\n");
    EXPECT_EQ(finished.output, "");
}

// The opening is the window's, the lines to 0 included; then no word, and the port is closed.
TEST_P(DdsctlPortFails, SendsNoWordAfterTheFailedOpening) {
    const testsupport::RecordingFile recording;
    Environment environment = OnRecordingLibrary(recording);
    environment["TIRVO_RECORD_FAIL"] = "COM1:";
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, GetParam(), environment, "set 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{"OPENCOM COM1:", "DTR 0", "RTS 0", "TXD 0", "CLOSECOM"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, DdsctlPortFails,
                         ::testing::Values(std::vector<std::string>{"set", "100"},
                                           std::vector<std::string>{"sweep", "1", "2", "--step", "1"},
                                           std::vector<std::string>{"run"}),
                         [](const auto &info) { return info.param.front(); });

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

INSTANTIATE_TEST_SUITE_P(Signals, DdsctlInterrupted, ::testing::ValuesIn(kSignals),
                         [](const auto &info) { return "SIG" + std::string(sigabbrev_np(info.param.signal_number)); });

// --- run -----------------------------------------------------------------------------------------

TEST_F(Ddsctl, RunAnswersEachLineAndGoesOnAfterABadOne) {
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"run"}, OnVirtualSynthesizer(log),
                                                      "set 100\n"
                                                      "bogus 5\n"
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
                  "error unknown command \"bogus\": set, sweep, output, wait or quit",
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

// --- output off and on, calibrate ----------------------------------------------------------------

// Off holds the chip in sleep and reset with one word; on releases it without a reload.
TEST_F(Ddsctl, OutputOffAndOnEachSendOneControlWord) {
    for (const auto &[state, word, told] : {std::tuple{"off", 0xF000, "held in sleep, reset"},
                                            std::tuple{"ON", 0xC000, "running"}}) {
        std::remove(log.c_str());
        const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"output", state}, OnVirtualSynthesizer(log));
        EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
        EXPECT_EQ(finished.output, std::string("COM1: output ") + (word == 0xF000 ? "off" : "on") + "\n");
        const ChipLog chip(log);
        EXPECT_EQ(chip.Words(), std::vector<std::uint16_t>{static_cast<std::uint16_t>(word)});
        EXPECT_EQ(chip.Count(told), 1u) << state;
    }
}

// In run, a set while the output is off loads the frequency and leaves the chip held; the first
// load after the opening is done in reset and stays there.
TEST_F(Ddsctl, RunLoadsWhileTheOutputIsOffAndOnReleasesTheChipWithoutAReload) {
    const testsupport::Finished finished = RunProgram(DDSCTL_PROGRAM, {"run"}, OnVirtualSynthesizer(log),
                                                      "output off\nset 1000\nset 2000\noutput on\nset 3000\n");
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(finished.output),
              (std::vector<std::string>{
                  "ok output off",
                  "ok 1000 kHz, the synthesizer makes 999.999989 kHz (tuning word 85899345), output off",
                  "ok 2000 kHz, the synthesizer makes 1999.999990 kHz (tuning word 171798691), output off",
                  "ok output on",
                  "ok 3000 kHz, the synthesizer makes 2999.999991 kHz (tuning word 257698037)",
              }));
    std::vector<std::uint16_t> expected{0xF000, 0xF800};
    for (const double kilohertz : {1000.0, 2000.0}) {
        for (const std::uint16_t word : LoadWords(kilohertz)) expected.push_back(word);
        if (kilohertz == 1000) expected.push_back(0xF000);  // held, not run
    }
    expected.push_back(0xC000);
    for (const std::uint16_t word : LoadWords(3000)) expected.push_back(word);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Words(), expected);
    EXPECT_EQ(chip.Count("running"), 2u);  // once released, and the load after it
}

struct CalibrateCase {
    std::vector<std::string> arguments;
    const char *clock_setting;
    std::string told;
};

void PrintTo(const CalibrateCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

// The clock that makes the measured frequency with the tuning word SET had on the current clock.
const CalibrateCase kCalibrateCases[] = {
    // 10 MHz on the nominal clock is tuning word 858993459, 9999.9999977 kHz: 12 mHz of the clock.
    {{"calibrate", "10MHz", "9.99984MHz"}, nullptr, "DDS_CLOCK=49999.200012kHz"},
    {{"calibrate", "10MHz", "10MHz"}, nullptr, "DDS_CLOCK=50000.000012kHz"},
    // With the clock so found, 10 MHz is tuning word 859007203, 9999999.99873 Hz on that clock; a
    // counter that reads 9999999.9961 Hz finds the clock 2.7 ppb lower.
    {{"calibrate", "10MHz", "9999999.9961Hz"}, "49999.200012kHz", "DDS_CLOCK=49999.199999kHz"},
    // --clock wins over the setting.
    {{"--clock", "-16ppm", "calibrate", "1 MHz", "1000000.8 Hz"}, "fast", "DDS_CLOCK=49999.240192kHz"},
};

class DdsctlCalibrate : public Ddsctl, public ::testing::WithParamInterface<CalibrateCase> {};

TEST_P(DdsctlCalibrate, PrintsTheClockAsASettingAndOpensNoPort) {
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
