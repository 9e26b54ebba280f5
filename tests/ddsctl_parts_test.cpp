// The parts of ddsctl that need no port: its command line, the lines of `run`, the frequencies of
// a sweep and the text of its progress.
#include <gtest/gtest.h>

#include <optional>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "ddsctl/command_line.h"
#include "ddsctl/port_choice.h"
#include "ddsctl/progress.h"
#include "ddsctl/run_instruction.h"
#include "ddsctl/list_file.h"
#include "steps/run_plan.h"
#include "steps/sweep.h"

namespace {

using ddsctl::Action;
using ddsctl::Invocation;
using ddsctl::Refusal;

std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// --- The command line, as the shell splits it at blanks. -------------------------------------

struct Accepted {
    std::string line;
    Action action;
    std::string port;
    double frequency_khz;  // set, or a sweep's start
    double stop_khz = 0, step_khz = 0, dwell_seconds = 0;
    std::uint64_t repeat = 1;
};

void PrintTo(const Accepted &c, std::ostream *out) { *out << '"' << c.line << '"'; }

const Accepted kAccepted[] = {
    {"set 1234.5", Action::kSet, "COM1", 1234.5},
    {"set 1.2345 MHz", Action::kSet, "COM1", 1234.5},
    {"set 1.2345MHz", Action::kSet, "COM1", 1234.5},
    {"set 100 hz", Action::kSet, "COM1", 0.1},
    {"-p COM2 set 5", Action::kSet, "COM2", 5},
    {"--port COM3 set 5", Action::kSet, "COM3", 5},
    {"--port=com4: set 5", Action::kSet, "COM4", 5},
    {"-pCOM2 set 5", Action::kSet, "COM2", 5},
    {"set 5 -p COM2", Action::kSet, "COM2", 5},
    {"-p COM2 -p COM3 set 5", Action::kSet, "COM3", 5},
    {"set -- 5 kHz", Action::kSet, "COM1", 5},
    {"sweep 1000 2000 --step 100", Action::kSweep, "COM1", 1000, 2000, 100},
    {"sweep 1 MHz 2 MHz --step 10 kHz --dwell 0.5 --repeat 3", Action::kSweep, "COM1", 1000, 2000, 10, 0.5, 3},
    // A time in s, ms or us, in any letter case, joined or apart; a plain number is in seconds.
    {"sweep 1 100 --step 1 --dwell 20ms", Action::kSweep, "COM1", 1, 100, 1, 0.02},
    {"sweep 1 100 --step 1 --dwell 250 us", Action::kSweep, "COM1", 1, 100, 1, 0.00025},
    {"sweep 1 100 --step 1 --dwell=2s", Action::kSweep, "COM1", 1, 100, 1, 2},
    {"sweep 1 100 --step 1 --dwell 1.5 MS", Action::kSweep, "COM1", 1, 100, 1, 0.0015},
    {"--dwell 3 ms --step 1 sweep 1 100", Action::kSweep, "COM1", 1, 100, 1, 0.003},
    {"--dwell 3 sweep 1 100 --step 1", Action::kSweep, "COM1", 1, 100, 1, 3},
    {"--step=10kHz --repeat=0 sweep 2000 1000", Action::kSweep, "COM1", 2000, 1000, 10, 0, 0},
    {"sweep 2000 1000 --step -10", Action::kSweep, "COM1", 2000, 1000, 10},
    {"sweep 2000 1000 --step -10 Hz", Action::kSweep, "COM1", 2000, 1000, 0.01},
    {"-p COM2 run", Action::kRun, "COM2", 0},
    {"run", Action::kRun, "COM1", 0},
    {"--help", Action::kHelp, "COM1", 0},
    {"set abc -h", Action::kHelp, "COM1", 0},
    {"--version", Action::kVersion, "COM1", 0},
    {"set 1 -V", Action::kVersion, "COM1", 0},
};

class CommandLineAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(CommandLineAccepts, WhatItAsks) {
    const Accepted &c = GetParam();
    const auto read = ddsctl::ReadCommandLine(Words(c.line));
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<Refusal>(read).message;
    const Invocation &invocation = std::get<Invocation>(read);
    EXPECT_EQ(invocation.action, c.action);
    EXPECT_EQ(invocation.port, c.port);
    if (c.action == Action::kSet) {
        EXPECT_EQ(invocation.frequency_khz, c.frequency_khz);
    }
    if (c.action == Action::kSweep) {
        EXPECT_EQ(invocation.sweep.start_khz, c.frequency_khz);
        EXPECT_EQ(invocation.sweep.stop_khz, c.stop_khz);
        EXPECT_EQ(invocation.sweep.step_khz, c.step_khz);
        EXPECT_EQ(invocation.sweep.dwell_seconds, c.dwell_seconds);
        EXPECT_EQ(invocation.sweep.repeat, c.repeat);
    }
}

// A case named by its command line.
template <typename Case>
std::string LineName(const testing::TestParamInfo<Case> &info) {
    return testsupport::NumberedName(info.index, info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineAccepts, ::testing::ValuesIn(kAccepted), LineName<Accepted>);

struct Rejected {
    std::string line;
    std::string message;
    bool with_usage;
};

void PrintTo(const Rejected &c, std::ostream *out) { *out << '"' << c.line << '"'; }

const std::string kTimeNeeded = "a time is needed: a number, 0 or more, then optionally s, ms or us.";
const std::string kOutOfRange = ": The frequency must be from 0 kHz up to, but not including, 25000 kHz.";

const Rejected kRejected[] = {
    // Usage errors.
    {"", "a command is needed: set, sweep, list, output, phase, recall, run, serve, calibrate or selftest", true},
    {"-p COM2", "a command is needed: set, sweep, list, output, phase, recall, run, serve, calibrate or selftest", true},
    {"play 100", "unknown command \"play\": set, sweep, list, output, phase, recall, run, serve, calibrate or selftest", true},
    {"set 100 --loud", "unknown option \"--loud\"", true},
    {"set 100 -x", "unknown option \"-x\"", true},
    {"set", "set takes one frequency", true},
    {"set 1 2", "set takes one frequency", true},
    {"set 100 -p", "--port needs a value", true},
    {"set 100 --step 1", "--step goes only with sweep", true},
    {"run --dwell 1", "--dwell goes only with sweep and list", true},
    {"run now", "run takes no arguments: its commands come on standard input", true},
    {"sweep 1 2", "sweep needs --step STEP or --points N", true},
    {"sweep 1 2 --step 1 --points 3", "sweep takes --step STEP or --points N, not both", true},
    {"sweep 1 2 --points 1", "--points \"1\": a whole number from 2 to 2147483648 is needed.", false},
    {"sweep 1 2 --points many", "--points \"many\": a whole number from 2 to 2147483648 is needed.", false},
    {"sweep 1 2 --step 1 --spacing log", "--spacing log takes --points N: its steps are equal ratios, not one size", true},
    {"sweep 0 2 --points 3 --spacing log",
     "a logarithmic sweep needs START and STOP above 0 kHz: equal ratios never reach 0.", false},
    {"sweep 1 2 --points 3 --spacing square", "--spacing \"square\": lin or log is needed", true},
    {"sweep 1 2 --points 3 --shape saw", "--shape \"saw\": up or triangle is needed", true},
    {"sweep 1 2 --points 3 --dwell 1 --time 5", "sweep takes --dwell TIME or --time TIME, not both", true},
    {"set 1 --points 3", "--points goes only with sweep", true},
    {"list a.txt b.txt", "list takes one FILE at most: its steps come on standard input without it", true},
    {"list --step 1", "--step goes only with sweep", true},
    {"sweep 1 --step 1", "sweep takes two frequencies, START and STOP", true},
    {"sweep 1 2 3 --step 1", "sweep takes two frequencies, START and STOP", true},
    {"sweep 1 2 --step 0", "the step of a sweep must not be 0", true},
    {"sweep 1 2 --step -0 MHz", "the step of a sweep must not be 0", true},
    // Values refused.
    {"set abc", "\"abc\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.", false},
    {"set 12kHzz", "\"12kHzz\" is not a frequency: \"kHzz\" is not a unit (Hz, kHz or MHz).", false},
    // A word of letters after a number is its unit, known or not.
    {"set 12 kHzz", "\"12 kHzz\" is not a frequency: \"kHzz\" is not a unit (Hz, kHz or MHz).", false},
    {"set 1.5 GHz", "\"1.5 GHz\" is not a frequency: \"GHz\" is not a unit (Hz, kHz or MHz).", false},
    {"set 1.5 M", "\"1.5 M\" is not a frequency: \"M\" is not a unit (Hz, kHz or MHz).", false},
    {"sweep 1 2 GHz --step 1", "\"2 GHz\" is not a frequency: \"GHz\" is not a unit (Hz, kHz or MHz).", false},
    {"sweep 1 2 --step 1 THz", "--step \"1 THz\" is not a frequency: \"THz\" is not a unit (Hz, kHz or MHz).",
     false},
    {"--step 1 GHz sweep 1 2", "unknown command \"GHz\": set, sweep, list, output, phase, recall, run, serve, calibrate or selftest", true},
    {"set 25000", "\"25000\"" + kOutOfRange + " A number without a unit is read as kHz.", false},
    {"set -5", "\"-5\"" + kOutOfRange, false},
    {"set 1e999", "\"1e999\"" + kOutOfRange + " A number without a unit is read as kHz.", false},
    {"sweep 100 25 MHz --step 1", "\"25 MHz\"" + kOutOfRange, false},
    {"sweep -1 100 --step 1", "\"-1\"" + kOutOfRange, false},
    {"sweep 1 2 --step 25 MHz", "--step \"25 MHz\"" + kOutOfRange, false},
    {"sweep 1 2 --step x", "--step \"x\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.",
     false},
    {"sweep 1 2 --step 1 --dwell -1", "--dwell \"-1\": " + kTimeNeeded, false},
    {"sweep 1 2 --step 1 --dwell -1ms", "--dwell \"-1ms\": " + kTimeNeeded, false},
    {"sweep 1 2 --step 1 --dwell soon", "--dwell \"soon\": " + kTimeNeeded, false},
    {"sweep 1 2 --step 1 --dwell 1e999", "--dwell \"1e999\": its number is too large to be held.", false},
    {"sweep 1 2 --step 1 --dwell 1e-320", "--dwell \"1e-320\": its number is not 0 but too close to 0 to be held "
     "(below 2.3E-308 s).", false},
    // A number with its unit takes no other word for one.
    {"calibrate 10MHz NaN", "MEASURED \"NaN\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.",
     false},
    {"sweep 1 2 --step 1 --dwell 20 min", "--dwell \"20 min\": \"min\" is not a unit of time (s, ms or us).", false},
    {"sweep 1 2 --step 1 --dwell 1sec", "--dwell \"1sec\": \"sec\" is not a unit of time (s, ms or us).", false},
    {"sweep 1 2 --step 1 --dwell 1kHz", "--dwell \"1kHz\": \"kHz\" is not a unit of time (s, ms or us).", false},
    {"sweep 1 2 --step 1 --repeat 1.5", "--repeat \"1.5\": a whole number, 0 or more, is needed.", false},
    {"sweep 1 2 --step 1 --repeat 99999999999999999999",
     "--repeat \"99999999999999999999\": a whole number, 0 or more, is needed.", false},
    {"sweep 0 24999 --step 1e-9",
     "a sweep of more than 2147483648 steps is refused: the synthesizer makes no more frequencies than that.", false},
};

class CommandLineRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(CommandLineRejects, SayingWhy) {
    const auto read = ddsctl::ReadCommandLine(Words(GetParam().line));
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    EXPECT_EQ(std::get<Refusal>(read).message, GetParam().message);
    EXPECT_EQ(std::get<Refusal>(read).with_usage, GetParam().with_usage);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineRejects, ::testing::ValuesIn(kRejected), LineName<Rejected>);

// --- -p: COM1 to COM4, or what a TIRVO_COMn setting takes, opened as COM1 with that setting. ---

struct PortForm {
    std::string given;
    std::string port_name;               // "" when refused
    std::optional<std::string> setting;  // TIRVO_COM1 for the run
    std::string hint = "";               // what the refusal adds after the name
};

void PrintTo(const PortForm &c, std::ostream *out) { *out << '"' << c.given << '"'; }

const PortForm kPortForms[] = {
    {"COM2", "COM2", std::nullopt},
    {"com3:", "COM3", std::nullopt},
    {"/dev/ttyUSB0", "COM1", "/dev/ttyUSB0"},
    {"./adapter", "COM1", "./adapter"},
    {"/dev/ttyUSB0,lines=both", "COM1", "/dev/ttyUSB0,lines=both"},
    {"sim", "COM1", "sim"},
    {"sim:/tmp/chip.log", "COM1", "sim:/tmp/chip.log"},
    {"sim@1ms", "COM1", "sim@1ms"},
    {"sim@250us:chip.log", "COM1", "sim@250us:chip.log"},
    {"vcd:lines.vcd", "COM1", "vcd:lines.vcd"},
    {"vcd@0.25ms:lines.vcd", "COM1", "vcd@0.25ms:lines.vcd"},
    {"ftdi", "COM1", "ftdi"},
    {"ftdi:A50285BI", "COM1", "ftdi:A50285BI"},
    {"ftdi:1:5", "COM1", "ftdi:1:5"},
    // Refused: none of the forms.
    {"ftdi2", "", std::nullopt},
    {"COM5", "", std::nullopt},
    {"COM", "", std::nullopt},
    // A device named without its folder: its path is told.
    {"ttyUSB0", "", std::nullopt, " (a device is named by its path: /dev/ttyUSB0)"},
    {"ttyS1", "", std::nullopt, " (a device is named by its path: /dev/ttyS1)"},
    {"serial/by-id/usb-x-if00-port0", "", std::nullopt,
     " (a device is named by its path: /dev/serial/by-id/usb-x-if00-port0)"},
    {"TTYUSB0", "", std::nullopt},
    {"simulator", "", std::nullopt},
    {"SIM", "", std::nullopt},
    {"tcp:host", "", std::nullopt},
    {"/", "", std::nullopt},
    {"", "", std::nullopt},
};

// An FTDI adapter in bit-bang mode is told as such in every answer, whether -p names it or the
// TIRVO_COMn setting of the port given does; any other port is named as given.
TEST(PortAsTold, SaysWhereAnFtdiAdapterInBitBangModeDrivesThePort) {
    struct Case {
        std::string shown;
        std::optional<std::string> setting;
        const char *environment;
        std::string told;
    };
    const Case cases[] = {
        {"ftdi:A50285BI", "ftdi:A50285BI", nullptr, "ftdi:A50285BI (an FTDI adapter in bit-bang mode)"},
        {"ftdi", "ftdi", "sim", "ftdi (an FTDI adapter in bit-bang mode)"},
        {"COM1", std::nullopt, "ftdi", "COM1 (ftdi, an FTDI adapter in bit-bang mode)"},
        {"COM2", std::nullopt, "ftdi:1:5", "COM2 (ftdi:1:5, an FTDI adapter in bit-bang mode)"},
        {"COM1", std::nullopt, "sim", "COM1"},
        {"COM1", std::nullopt, nullptr, "COM1"},
        {"COM1", std::nullopt, "ftdi2", "COM1"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "ftdi", "/dev/ttyUSB0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ddsctl::PortAsTold(c.shown, c.setting, c.environment), c.told) << c.shown;
    }
}

class PortOption : public ::testing::TestWithParam<PortForm> {};

TEST_P(PortOption, TakesEachFormAndNamesItAsGiven) {
    const PortForm &c = GetParam();
    const auto read = ddsctl::ReadCommandLine({"-p", c.given, "set", "1"});
    if (c.port_name.empty()) {
        ASSERT_TRUE(std::holds_alternative<Refusal>(read));
        const Refusal &refusal = std::get<Refusal>(read);
        EXPECT_EQ(refusal.message, "unknown port \"" + c.given + "\"" + c.hint +
                                       ": COM1 to COM4, or what TIRVO_COM1 to TIRVO_COM4 take: a device such as "
                                       "/dev/ttyUSB0 (also with ,lines=both), sim, sim:FILE or vcd:FILE, each of "
                                       "these three also with @TIME "
                                       "for a line change's cost (sim@1ms), or an FTDI adapter in bit-bang "
                                       "mode: ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE");
        EXPECT_TRUE(refusal.with_usage);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<Refusal>(read).message;
    const Invocation &invocation = std::get<Invocation>(read);
    EXPECT_EQ(invocation.port, c.setting ? c.given : c.port_name);
    EXPECT_EQ(invocation.port_name, c.port_name);
    EXPECT_EQ(invocation.port_setting, c.setting);
}

INSTANTIATE_TEST_SUITE_P(Forms, PortOption, ::testing::ValuesIn(kPortForms),
                         [](const testing::TestParamInfo<PortForm> &info) {
                             return testsupport::NumberedName(info.index, info.param.given);
                         });
// serve, output, calibrate and the clock, which the table above has no columns for.
TEST(CommandLine, ServeOutputCalibrateAndTheClock) {
    const auto read = [](const std::string &line, const char *setting = nullptr) {
        const auto result = ddsctl::ReadCommandLine(Words(line), setting);
        EXPECT_TRUE(std::holds_alternative<Invocation>(result)) << line;
        return std::holds_alternative<Invocation>(result) ? std::get<Invocation>(result) : Invocation{};
    };
    // Loopback unless another address is given.
    EXPECT_EQ(read("serve").listen, "127.0.0.1:5025");
    EXPECT_EQ(read("serve --listen 0.0.0.0:5025").listen, "0.0.0.0:5025");
    EXPECT_EQ(read("-p COM2 serve --listen=[::1]:0").port, "COM2");
    EXPECT_EQ(read("serve").action, Action::kServe);
    // Announced unless --no-announce stands anywhere among the words.
    EXPECT_TRUE(read("serve --listen 0.0.0.0:5025").announce);
    EXPECT_FALSE(read("serve --no-announce --listen 0.0.0.0:5025").announce);
    EXPECT_FALSE(read("--no-announce serve").announce);
    EXPECT_EQ(read("serve --no-announce --help").action, Action::kHelp);
    // VXI-11 unless --no-vxi11; the oscilloscope's frequency-response commands only with --bode.
    EXPECT_TRUE(read("serve").vxi11);
    EXPECT_FALSE(read("serve").response_run);
    const Invocation both = read("serve --bode --no-vxi11 --no-announce");
    EXPECT_FALSE(both.vxi11);
    EXPECT_TRUE(both.response_run);
    EXPECT_FALSE(both.announce);
    EXPECT_FALSE(read("output off").output_on);
    EXPECT_TRUE(read("output On").output_on);
    const Invocation calibrate = read("calibrate 10 MHz 9999840 Hz");
    EXPECT_EQ(calibrate.action, Action::kCalibrate);
    EXPECT_EQ(calibrate.calibrate_set_khz, 10000);
    EXPECT_EQ(calibrate.calibrate_measured_khz, 9999.84);
    // --clock wins over DDS_CLOCK; without either the clock is nominal.
    EXPECT_EQ(read("set 1").clock_khz, 50000);
    EXPECT_DOUBLE_EQ(read("set 1", "-16ppm").clock_khz, 49999.2);
    EXPECT_DOUBLE_EQ(read("--clock 50.0008MHz set 1", "-16ppm").clock_khz, 50000.8);
    // The range follows the clock: 24999.9 kHz is refused on 49999.2 kHz, taken on 50000.8 kHz.
    EXPECT_TRUE(std::holds_alternative<Refusal>(ddsctl::ReadCommandLine(Words("set 24999.9"), "-16ppm")));
    EXPECT_EQ(read("--clock 16ppm set 25000.1").frequency_khz, 25000.1);
}

TEST(RunInstruction, OutputOffAndOn) {
    EXPECT_FALSE(std::get<ddsctl::OutputInstruction>(ddsctl::ReadInstruction("output OFF")).on);
    EXPECT_TRUE(std::get<ddsctl::OutputInstruction>(ddsctl::ReadInstruction("output on  # again")).on);
    for (const char *line : {"output", "output dim", "output on off"}) {
        EXPECT_EQ(std::get<Refusal>(ddsctl::ReadInstruction(line)).message, "output takes off or on") << line;
    }
    EXPECT_FALSE(std::holds_alternative<Refusal>(ddsctl::ReadInstruction("set 25000.1", 50001)));
}

// --- The lines of run. -------------------------------------------------------------------------

TEST(RunInstruction, ReadsEachCommand) {
    const auto set = ddsctl::ReadInstruction("  set 1.5 MHz\r");
    ASSERT_TRUE(std::holds_alternative<ddsctl::SetInstruction>(set));
    EXPECT_EQ(std::get<ddsctl::SetInstruction>(set).frequency_khz, 1500);

    const auto sweep = ddsctl::ReadInstruction("sweep 1 kHz 3 kHz --step 500 Hz --dwell 0.25  # the band");
    ASSERT_TRUE(std::holds_alternative<ddsctl::SweepInstruction>(sweep));
    const steps::SweepRequest &request = std::get<ddsctl::SweepInstruction>(sweep).sweep;
    EXPECT_EQ(request.start_khz, 1);
    EXPECT_EQ(request.stop_khz, 3);
    EXPECT_EQ(request.step_khz, 0.5);
    EXPECT_EQ(request.dwell_seconds, 0.25);
    EXPECT_EQ(request.repeat, 1u);
    // Every option of the command's sweep.
    const auto repeated = ddsctl::ReadInstruction("sweep 1 3 --points 3 --spacing log --shape triangle --time 1 --repeat 0");
    ASSERT_TRUE(std::holds_alternative<ddsctl::SweepInstruction>(repeated));
    const steps::SweepRequest &full = std::get<ddsctl::SweepInstruction>(repeated).sweep;
    EXPECT_EQ(full.repeat, 0u);
    EXPECT_EQ(full.shape, steps::Shape::kTriangle);
    EXPECT_EQ(full.spacing, steps::Spacing::kLogarithmic);
    EXPECT_DOUBLE_EQ(full.dwell_seconds, 0.2);  // 1 s over the triangle's 5 steps

    const std::pair<const char *, double> waits[] = {{"wait 2.5", 2.5}, {"wait 20ms", 0.02}, {"wait 20 ms", 0.02},
                                                     {"wait 500 us", 0.0005}, {"wait 3 s", 3}};
    for (const auto &[line, seconds] : waits) {
        const auto wait = ddsctl::ReadInstruction(line);
        ASSERT_TRUE(std::holds_alternative<ddsctl::WaitInstruction>(wait)) << line;
        EXPECT_EQ(std::get<ddsctl::WaitInstruction>(wait).seconds, seconds) << line;
    }

    EXPECT_TRUE(std::holds_alternative<ddsctl::QuitInstruction>(ddsctl::ReadInstruction("quit")));
    for (const char *skipped : {"", "   \t", "# a comment", "  # set 100", "\r"}) {
        EXPECT_TRUE(std::holds_alternative<ddsctl::NoInstruction>(ddsctl::ReadInstruction(skipped))) << skipped;
    }
}

TEST(RunInstruction, AnswersABadLineWithWhatIsWrong) {
    const std::pair<const char *, const char *> bad[] = {
        {"play 100", "unknown command \"play\": set, sweep, output, wait or quit"},
        {"SET 100", "unknown command \"SET\": set, sweep, output, wait or quit"},
        {"set", "set takes one frequency"},
        {"set 30 MHz", "\"30 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz."},
        {"set 100 -p COM2", "unknown option \"-p\""},
        {"sweep 1 2", "sweep needs --step STEP or --points N"},
        {"sweep 1 2 --step 1 --repeat two", "--repeat \"two\": a whole number, 0 or more, is needed."},
        {"wait", "wait takes one time"},
        {"wait 1 2", "wait takes one time"},
        {"wait soon", "wait \"soon\": a time is needed: a number, 0 or more, then optionally s, ms or us."},
        {"wait 5 min", "wait \"5 min\": \"min\" is not a unit of time (s, ms or us)."},
        {"set 1.5 GHz", "\"1.5 GHz\" is not a frequency: \"GHz\" is not a unit (Hz, kHz or MHz)."},
        {"quit now", "quit takes nothing after it"},
    };
    for (const auto &[line, message] : bad) {
        const auto read = ddsctl::ReadInstruction(line);
        ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << line;
        EXPECT_EQ(std::get<Refusal>(read).message, message) << line;
    }
}

// --- The frequencies of a sweep. ---------------------------------------------------------------

struct Sweep {
    double start, stop, step;
    std::vector<double> frequencies;
};

void PrintTo(const Sweep &c, std::ostream *out) { *out << c.start << " to " << c.stop << " by " << c.step; }

const Sweep kSweeps[] = {
    {1000, 1002, 1, {1000, 1001, 1002}},
    {1000, 1002.5, 1, {1000, 1001, 1002}},
    {1002, 1000, 1, {1002, 1001, 1000}},
    {5, 5, 1, {5}},
    {5, 5.5, 1, {5}},
    // Decimal steps land on STOP although they are not exact in binary.
    {0.1, 0.3, 0.1, {0.1, 0.2, 0.3}},
    {24000, 24000.3, 0.1, {24000, 24000.1, 24000.2, 24000.3}},
    {0.3, 0, 0.1, {0.3, 0.2, 0.1, 0}},
    // START + 3 * STEP is 0.8999999999999999, a hair below STOP.
    {0, 0.9, 0.3, {0, 0.3, 0.6, 0.9}},
};

class SweepGives : public ::testing::TestWithParam<Sweep> {};

TEST_P(SweepGives, TheFrequenciesFromStartTowardsStop) {
    const Sweep &c = GetParam();
    const steps::Sweep plan(c.start, c.stop, c.step);
    std::vector<double> frequencies;
    for (std::uint64_t k = 0; k < plan.steps(); ++k) frequencies.push_back(plan.Frequency(k));
    // The ends exactly; between them START + k * STEP, as near as doubles come.
    ASSERT_EQ(frequencies.size(), c.frequencies.size()) << testing::PrintToString(frequencies);
    EXPECT_EQ(frequencies.front(), c.start);
    EXPECT_EQ(frequencies.back(), c.frequencies.back());
    for (std::size_t k = 1; k + 1 < frequencies.size(); ++k) EXPECT_NEAR(frequencies[k], c.frequencies[k], 1e-9) << k;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SweepGives, ::testing::ValuesIn(kSweeps), [](const auto &info) {
    return "From" + testsupport::KilohertzName(info.param.start) + "To" + testsupport::KilohertzName(info.param.stop) +
           "By" + testsupport::KilohertzName(info.param.step);
});

TEST(Sweep, NeverStepsPastStopNorCountsBeyondTheSynthesizer) {
    // A step that misses STOP by less than a billionth of itself lands on it.
    EXPECT_EQ(steps::SweepStepCount(0, 1, 1.0 / 3.0), 4u);
    EXPECT_EQ(steps::SweepStepCount(0, 1.001, 0.5), 3u);
    EXPECT_EQ(steps::SweepStepCount(0, 24999.99999, 24999.99999 / 2147483647.0), 2147483648u);
    EXPECT_EQ(steps::SweepStepCount(0, 24999.99999, 24999.99999 / 2147483648.0), std::nullopt);
    EXPECT_EQ(steps::SweepStepCount(0, 24999, 1e-300), std::nullopt);
    const steps::Sweep up(0.7, 24999.9, 0.7);
    for (std::uint64_t k = 0; k < up.steps(); ++k) ASSERT_LE(up.Frequency(k), 24999.9) << k;
    const steps::Sweep down(24999.9, 0.1, 0.7);
    for (std::uint64_t k = 0; k < down.steps(); ++k) ASSERT_GE(down.Frequency(k), 0.1) << k;
}

// --- Sweeps by points, logarithmic, triangular and by their whole time. -------------------------

struct ShapedSweep {
    std::string line;
    std::vector<double> frequencies;   // one pass
    std::uint64_t first_of_later_passes;
    double dwell_seconds;
};

void PrintTo(const ShapedSweep &c, std::ostream *out) { *out << '"' << c.line << '"'; }

const ShapedSweep kShapedSweeps[] = {
    {"sweep 1000 1003 --points 4", {1000, 1001, 1002, 1003}, 0, 0},
    {"sweep 1003 1000 --points 4 --spacing lin", {1003, 1002, 1001, 1000}, 0, 0},
    // Equal ratios: each step ten times the one before.
    {"sweep 1 10000 --points 5 --spacing log", {1, 10, 100, 1000, 10000}, 0, 0},
    {"sweep 10 MHz 10 kHz --points 4 --spacing LOGARITHMIC", {10000, 1000, 100, 10}, 0, 0},
    // Up and back down to START; a repeated pass goes on from its second step.
    {"sweep 1 3 --step 1 --shape triangle", {1, 2, 3, 2, 1}, 1, 0},
    {"sweep 1 100 --points 3 --spacing log --shape triangle", {1, 10, 100, 10, 1}, 1, 0},
    // The whole time shared out among the steps of a pass.
    {"sweep 1 4 --step 1 --time 2", {1, 2, 3, 4}, 0, 0.5},
    {"sweep 1 3 --step 1 --shape triangle --time 1 s", {1, 2, 3, 2, 1}, 1, 0.2},
};

class ShapedSweeps : public ::testing::TestWithParam<ShapedSweep> {};

TEST_P(ShapedSweeps, GiveTheirFrequenciesAndDwells) {
    const ShapedSweep &c = GetParam();
    const auto read = ddsctl::ReadCommandLine(Words(c.line));
    ASSERT_TRUE(std::holds_alternative<Invocation>(read)) << std::get<Refusal>(read).message;
    const steps::SweepRequest &sweep = std::get<Invocation>(read).sweep;
    const steps::Sweep plan(sweep);
    std::vector<double> frequencies;
    for (std::uint64_t k = 0; k < plan.steps(); ++k) frequencies.push_back(plan.Frequency(k));
    ASSERT_EQ(frequencies.size(), c.frequencies.size()) << testing::PrintToString(frequencies);
    // The ends exactly, the steps between them as near as doubles come.
    EXPECT_EQ(frequencies.front(), c.frequencies.front());
    EXPECT_EQ(*std::max_element(frequencies.begin(), frequencies.end()),
              *std::max_element(c.frequencies.begin(), c.frequencies.end()));
    for (std::size_t k = 0; k < frequencies.size(); ++k) EXPECT_NEAR(frequencies[k], c.frequencies[k], 1e-9 * c.frequencies[k]) << k;
    EXPECT_EQ(plan.FirstStepOfLaterPasses(), c.first_of_later_passes);
    EXPECT_DOUBLE_EQ(sweep.dwell_seconds, c.dwell_seconds);
}

INSTANTIATE_TEST_SUITE_P(Lines, ShapedSweeps, ::testing::ValuesIn(kShapedSweeps), LineName<ShapedSweep>);

// --- The steps of a list. ----------------------------------------------------------------------

TEST(ListFile, ReadsFrequenciesWithTheirOwnDwellsAndLeavesOutCommentsAndBlankLines) {
    const ddsctl::ListFile list = ddsctl::ReadListFile(
        "# an FSK pair, then a slower tail\n"
        "1000 kHz 10 ms\n"
        "\n"
        "  2.5MHz   0.25   # the dwell in seconds\r\n"
        "750 Hz\n"
        "3 MHz 1 s");
    ASSERT_TRUE(list.ok()) << list.refusal;
    ASSERT_EQ(list.steps.size(), 4u);
    EXPECT_EQ(list.steps.Frequency(0), 1000);
    EXPECT_EQ(list.steps.OwnDwell(0), std::optional<double>(0.01));
    EXPECT_EQ(list.steps.Frequency(1), 2500);
    EXPECT_EQ(list.steps.OwnDwell(1), std::optional<double>(0.25));
    EXPECT_EQ(list.steps.Frequency(2), 0.75);
    EXPECT_EQ(list.steps.OwnDwell(2), std::nullopt);
    EXPECT_EQ(list.steps.OwnDwell(3), std::optional<double>(1));
}

// The steps as the run takes them: each with its own dwell or the list's, and the dwells still
// to come after each, for the time left; runs of one dwell and changes between them.
TEST(ListSteps, GiveEachStepItsDwellAndTheDwellsAfterIt) {
    ddsctl::ListSteps kept;
    const std::vector<std::pair<double, std::optional<double>>> lines = {
        {1000, 1.0}, {1001, std::nullopt}, {1002, std::nullopt}, {1003, 2.0}, {1004, 2.0}, {1005, std::nullopt}};
    for (const auto &[frequency, dwell] : lines) kept.Add(frequency, dwell);
    const steps::Plan plan = kept.ForPasses(3, 0.25);
    ASSERT_EQ(plan.steps, lines.size());
    EXPECT_EQ(plan.passes, 3u);
    const std::vector<double> dwells = {1.0, 0.25, 0.25, 2.0, 2.0, 0.25};
    double after = 0;
    for (std::size_t k = lines.size(); k-- > 0;) {
        EXPECT_EQ(plan.step(k).frequency_khz, lines[k].first) << k;
        EXPECT_EQ(plan.step(k).dwell_seconds, dwells[k]) << k;
        EXPECT_DOUBLE_EQ(plan.seconds_after(k), after) << k;
        after += dwells[k];
    }
    EXPECT_DOUBLE_EQ(plan.later_pass_seconds, after);
}

struct BadList {
    const char *name;
    std::string text;
    std::string refusal;
};

void PrintTo(const BadList &c, std::ostream *out) { *out << c.name; }

const BadList kBadLists[] = {
    {"FrequencyOutOfRange", "1000\n2000\n30 MHz\n",
     "line 3: \"30 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz."},
    {"NotAFrequency", "# first\nabc 10ms\n", "line 2: \"abc\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz."},
    {"BadDwell", "1000 -5 ms\n",
     "line 1: the dwell \"-5 ms\": a time is needed: a number, 0 or more, then optionally s, ms or us."},
    {"UnitNotKnown", "1000 soon\n", "line 1: \"1000 soon\" is not a frequency: \"soon\" is not a unit (Hz, kHz or MHz)."},
    {"TooManyWords", "1000\n1000 10 ms 20 ms\n", "line 2: a step is FREQUENCY [DWELL], but the line has \"20 ms\" after them"},
    {"TheFirstBadLineIsNamed", "x\ny\n", "line 1: \"x\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz."},
    {"Empty", "# nothing\n\n", "the list has no frequency in it"},
};

class StepListRefuses : public ::testing::TestWithParam<BadList> {};

TEST_P(StepListRefuses, TheWholeListNamingTheLine) {
    const ddsctl::ListFile list = ddsctl::ReadListFile(GetParam().text);
    EXPECT_EQ(list.refusal, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Lists, StepListRefuses, ::testing::ValuesIn(kBadLists),
                         [](const auto &info) { return std::string(info.param.name); });

// --- The progress of a sweep. ------------------------------------------------------------------

TEST(Progress, TellsTheFrequencyTheStepThePassAndTheTimeLeft) {
    using ddsctl::ProgressStep;
    EXPECT_EQ(ddsctl::ProgressText(ProgressStep{"COM1", 1100, 2, 11, 1, 1, 7.2, std::nullopt}), "COM1: 1100 kHz, step 2 of 11, 0:07 left");
    EXPECT_EQ(ddsctl::ProgressText(ProgressStep{"COM2", 0.5, 1, 3, 2, 5, 3725, std::nullopt}),
              "COM2: 0.5 kHz, step 1 of 3, pass 2 of 5, 1:02:05 left");
    EXPECT_EQ(ddsctl::ProgressText(ProgressStep{"COM1", 24000, 3, 3, 7, 0, std::nullopt, std::nullopt}),
              "COM1: 24000 kHz, step 3 of 3, pass 7");
    for (const auto &[kilohertz, text] : std::vector<std::pair<double, const char *>>{
             {1000.33333333333, "1000.333333 kHz"}, {1000.5, "1000.5 kHz"}, {0.215443469003188, "0.215443 kHz"},
             {24999.9999999, "25000 kHz"}, {0, "0 kHz"}, {0.0000004, "0 kHz"}, {12, "12 kHz"}}) {
        EXPECT_EQ(ddsctl::StepFrequencyText(kilohertz), text) << kilohertz;
    }
    EXPECT_EQ(ddsctl::DurationText(59.4), "0:59");
    EXPECT_EQ(ddsctl::DurationText(59.6), "1:00");
    EXPECT_EQ(ddsctl::DurationText(-1), "0:00");
    // Long, but still a figure; beyond any that tells something, or none at all, no figure.
    EXPECT_EQ(ddsctl::ProgressText(ProgressStep{"COM1", 1, 1, 2, 1, 1, 1e12, std::nullopt}), "COM1: 1 kHz, step 1 of 2, 277777777:46:40 left");
    for (const double seconds : {2e17, 3.7e19, HUGE_VAL, std::nan("")}) {
        EXPECT_EQ(ddsctl::ProgressText(ProgressStep{"COM1", 1, 1, 2, 1, UINT64_MAX, seconds, std::nullopt}),
                  "COM1: 1 kHz, step 1 of 2, pass 1 of 18446744073709551615")
            << seconds;
    }
}

// Drawn without the terminal's control, as on a Windows console, a shorter line is followed by
// as many blanks as the one before it was longer, and a line as long as the one before by none.
TEST(Progress, WithoutTheControlAShorterLineBlanksOutTheRestOfTheLongerOne) {
    std::string written;
    {
        ddsctl::ProgressReport report([&written](std::string_view text) { written += text; }, true,
                                      ddsctl::LineErase::kBlanks);
        report.Show({"COM1", 10000, 1, 10, 1, 1, 75.0, std::nullopt});
        report.Show({"COM1", 5, 2, 10, 1, 1, 74.0, std::nullopt});
        report.Show({"COM1", 6, 3, 10, 1, 1, 73.0, std::nullopt});
    }
    EXPECT_EQ(written,
              "\rCOM1: 10000 kHz, step 1 of 10, 1:15 left"
              "\rCOM1: 5 kHz, step 2 of 10, 1:14 left    "
              "\rCOM1: 6 kHz, step 3 of 10, 1:13 left\n");
    EXPECT_EQ(written.find('\033'), std::string::npos);
}

// On a terminal each step rewrites the one line; otherwise each step is a line of its own.
TEST(Progress, OneUpdatingLineOnATerminalOneLinePerStepOtherwise) {
    for (const bool terminal : {true, false}) {
        std::string written;
        {
            ddsctl::ProgressReport report([&written](std::string_view text) { written += text; }, terminal,
                                          ddsctl::LineErase::kControl);
            report.Show({"COM1", 1000, 1, 2, 1, 1, 1.0, std::nullopt});
            report.Show({"COM1", 1001, 2, 2, 1, 1, 0.0, std::nullopt});
        }
        if (terminal) {
            EXPECT_EQ(written,
                      "\rCOM1: 1000 kHz, step 1 of 2, 0:01 left\033[K"
                      "\rCOM1: 1001 kHz, step 2 of 2, 0:00 left\033[K\n");
        } else {
            EXPECT_EQ(written, "COM1: 1000 kHz, step 1 of 2, 0:01 left\nCOM1: 1001 kHz, step 2 of 2, 0:00 left\n");
        }
    }
}

}  // namespace
