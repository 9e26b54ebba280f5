// The commands of ddsctl and its answers, as a table that the tests of the Linux program and of
// the Windows one (under Wine) both go through: each system's ddsctl answers alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "synth/tuning_word.h"

namespace ddsctlcases {

// A sweep's or list's progress without what depends on the machine's speed: the time left, and
// the lateness a step and the closing line tell when the machine held the program back past a
// step's time (its own test makes the port slower than the dwell on purpose).
inline std::string WithoutTimes(const std::string &text) {
    const std::string left = std::regex_replace(text, std::regex("[0-9]+:[0-9][0-9] left"), "#:## left");
    const std::string steps = std::regex_replace(left, std::regex(", [0-9.]+ (ms|s) late(?=\n|\x1b)"), "");
    return std::regex_replace(steps, std::regex("[^\n]*: the steps ran up to [^\n]* late: [^\n]*\n"), "");
}

// --- set: the frequency, and what ddsctl tells of it. ----------------------------------------

struct SetCase {
    std::vector<std::string> arguments;
    double kilohertz;
    std::string told;
    double clock_khz = 50000;  // the module's clock the command gives
};

inline void PrintTo(const SetCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

inline const SetCase kSetCases[] = {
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

// --- Refusals: with status 2, before the port is opened. ---------------------------------------

struct RefusedCase {
    std::vector<std::string> arguments;
    std::string message;
    bool with_usage;
    const char *clock_setting = nullptr;  // DDS_CLOCK
};

inline void PrintTo(const RefusedCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

// ddsctl's usage; Windows' leaves out --no-announce, --no-vxi11 and --bode, as Windows has no
// announcement and no VXI-11.
#define DDSCTL_CASES_USAGE(no_announce)                                                    \
    "usage: ddsctl [-p|--port PORT] [--clock CLOCK] set FREQUENCY\n"                       \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] sweep START STOP\n"                    \
    "              (--step STEP | --points N) [--spacing lin|log]\n"                       \
    "              [--shape up|triangle] [--dwell TIME | --time TIME] [--repeat N]\n"      \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] list [FILE] [--dwell TIME]\n"          \
    "              [--repeat N]\n"                                                         \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] output off|on\n"                       \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] phase ANGLE\n"                         \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] recall N\n"                            \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] run\n"                                 \
    "       ddsctl [-p|--port PORT] [--clock CLOCK] serve [--listen ADDRESS:PORT]" no_announce "\n" \
    "       ddsctl [--clock CLOCK] calibrate SET MEASURED\n"                               \
    "       ddsctl [-p|--port PORT] selftest [--report]\n"                                 \
    "       ddsctl --help | --version\n"
inline const char kUsage[] = DDSCTL_CASES_USAGE("\n              [--no-announce] [--no-vxi11] [--bode]");
inline const char kWindowsUsage[] = DDSCTL_CASES_USAGE("");

inline const char kClockRange[] =
    "the module's clock must be from 1 MHz to 100 MHz, or an offset from 50 MHz of at most 1000 ppm either way.";

inline const RefusedCase kRefusedCases[] = {
    {{"set", "abc"}, "\"abc\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.", false},
    {{"set", "12 kHzz"}, "\"12 kHzz\" is not a frequency: \"kHzz\" is not a unit (Hz, kHz or MHz).", false},
    {{"set", "25", "MHz"}, "\"25 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"set", "-1"}, "\"-1\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"set", "1e999"},
     "\"1e999\": The frequency must be from 0 kHz up to, but not including, 25000 kHz. A number without a unit is "
     "read as kHz.",
     false},
    {{"set", "1e7"},
     "\"1e7\": The frequency must be from 0 kHz up to, but not including, 25000 kHz. A number without a unit is "
     "read as kHz.",
     false},
    {{"set", "1e999Hz"}, "\"1e999Hz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.", false},
    {{"set", "1e-999"},
     "\"1e-999\" is not a frequency: its number is not 0 but too close to 0 to be held (below 2.3E-308 kHz).", false},
    {{"sweep", "24000", "25000", "--step", "100"},
     "\"25000\": The frequency must be from 0 kHz up to, but not including, 25000 kHz. A number without a unit is "
     "read as kHz.",
     false},
    {{"sweep", "1", "2", "--step", "1", "--dwell", "soon"},
     "--dwell \"soon\": a time is needed: a number, 0 or more, then optionally s, ms or us.", false},
    {{"sweep", "1", "2", "--step", "1", "--dwell", "1e999"}, "--dwell \"1e999\": its number is too large to be held.",
     false},
    {{"sweep", "1", "2", "--step", "1e-999MHz"},
     "--step \"1e-999MHz\" is not a frequency: its number is not 0 but too close to 0 to be held (below 2.3E-308 "
     "kHz).",
     false},
    {{"set", "1.5", "GHz"}, "\"1.5 GHz\" is not a frequency: \"GHz\" is not a unit (Hz, kHz or MHz).", false},
    {{"sweep", "1", "2", "--step", "0"}, "the step of a sweep must not be 0", true},
    {{"sweep", "1", "2"}, "sweep needs --step STEP or --points N", true},
    {{"play"}, "unknown command \"play\": set, sweep, list, output, phase, recall, run, serve, calibrate or selftest", true},
    {{}, "a command is needed: set, sweep, list, output, phase, recall, run, serve, calibrate or selftest", true},
    // The phase: any angle a double holds, in degrees or radians.
    {{"phase", "abc"}, "\"abc\" is not an angle: a number is needed, then optionally deg or rad.", false},
    {{"phase", "90", "grad"}, "\"90 grad\" is not an angle: \"grad\" is not a unit (deg or rad).", false},
    {{"phase", "1e999"}, "\"1e999\" is not an angle: its number is too large to be held.", false},
    {{"phase", "1e-999rad"}, "\"1e-999rad\" is not an angle: its number is not 0 but too close to 0 to be held (below 2.3E-308 rad).", false},
    {{"phase", "1e308", "rad"}, "\"1e308 rad\" is not an angle: in degrees it is too large to be held.", false},
    {{"phase"}, "phase takes one angle", true},
    {{"recall", "10"}, "recall takes a state, 0 to 9", true},
    {{"recall", "-1"}, "recall takes a state, 0 to 9", true},
    {{"set", "100", "--loud"}, "unknown option \"--loud\"", true},
    {{"set"}, "set takes one frequency", true},
    {{"set", "100", "--repeat", "2"}, "--repeat goes only with sweep and list", true},
    {{"run", "--repeat", "0"}, "--repeat goes only with sweep and list", true},
    {{"-p", "COM5", "set", "100"},
     "unknown port \"COM5\": COM1 to COM4, or what TIRVO_COM1 to TIRVO_COM4 take: a device such as /dev/ttyUSB0 (also with "
     ",lines=both), sim, sim:FILE or vcd:FILE, each of these three also with @TIME for a line change's cost (sim@1ms), "
     "or an FTDI adapter in bit-bang mode: ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE",
     true},
    {{"run", "script.txt"}, "run takes no arguments: its commands come on standard input", true},
    // The clock: out of its range, not a clock, and the limit that follows it.
    {{"--clock", "200MHz", "set", "1"}, std::string("--clock \"200MHz\": ") + kClockRange, false},
    {{"--clock", "0.5MHz", "set", "1"}, std::string("--clock \"0.5MHz\": ") + kClockRange, false},
    {{"--clock", "1001ppm", "set", "1"}, std::string("--clock \"1001ppm\": ") + kClockRange, false},
    {{"--clock", "1e999Hz", "set", "1"}, std::string("--clock \"1e999Hz\": ") + kClockRange, false},
    {{"--clock", "1e-999", "set", "1"}, std::string("--clock \"1e-999\": ") + kClockRange, false},
    {{"--clock", "1e-999ppm", "set", "1"},
     "--clock \"1e-999ppm\": the offset is not 0 but too close to 0 to be held (below 2.3E-308 ppm).", false},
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
    {{"run", "--no-announce"}, "--no-announce goes only with serve", true},
    {{"set", "1", "--no-vxi11"}, "--no-vxi11 goes only with serve", true},
    {{"run", "--bode"}, "--bode goes only with serve", true},
    {{"set", "1", "--report"}, "--report goes only with selftest", true},
    {{"selftest", "COM2"}, "selftest takes no arguments but --report", true},
    {{"calibrate", "10MHz"}, "calibrate takes two frequencies, SET and MEASURED", true},
    {{"calibrate", "0", "1"}, "SET must be above 0 kHz: a clock cannot be worked out from 0.", false},
    {{"calibrate", "10MHz", "-1"}, "MEASURED \"-1\" must be above 0 kHz: a clock cannot be worked out from it.", false},
    // Each refusal names what is wrong with the value given.
    {{"calibrate", "10MHz", "1e400"}, "MEASURED \"1e400\" is not a frequency: its number is too large to be held.",
     false},
    {{"calibrate", "10MHz", "NaN"},
     "MEASURED \"NaN\" is not a frequency: a number is needed, then optionally Hz, kHz or MHz.", false},
    {{"calibrate", "0.001Hz", "0.001Hz"},
     "SET \"0.001Hz\" is below the synthesizer's smallest step, 1.16415321826935E-05 kHz: it makes 0 kHz, from "
     "which a clock cannot be worked out.",
     false},
    {{"calibrate", "10MHz", "30MHz"},
     std::string("30000 kHz measured for 10000 kHz gives the clock 150000.000034925 kHz: ") + kClockRange, false},
    {{"calibrate", "10MHz", "1e300"},
     std::string("1E+300 kHz measured for 10000 kHz gives the clock 5.00000000116415E+300 kHz: ") + kClockRange,
     false},
    {{"calibrate", "0.02Hz", "1e308"},
     std::string("1E+308 kHz measured for 2E-05 kHz gives a clock too large to be held: ") + kClockRange, false},
};

// --- sweep: the frequencies sent, and each step's line. -------------------------------------------

struct SweepCase {
    std::vector<std::string> arguments;
    std::vector<double> frequencies;  // in the order sent
    std::vector<std::string> progress;  // each step's line, its time left as "#:##"
};

inline void PrintTo(const SweepCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

inline const SweepCase kSweepCases[] = {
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
    // Equal ratios.
    {{"sweep", "1", "100", "--points", "3", "--spacing", "log"},
     {1, 10, 100},
     {"COM1: 1 kHz, step 1 of 3, #:## left", "COM1: 10 kHz, step 2 of 3, #:## left",
      "COM1: 100 kHz, step 3 of 3, #:## left"}},
    // Ratios whose frequencies have more digits than the synthesizer makes: told to the mHz.
    {{"sweep", "0.1", "10", "--points", "4", "--spacing", "log"},
     {0.1, 0.464158883361278, 2.15443469003188, 10},
     {"COM1: 0.1 kHz, step 1 of 4, #:## left", "COM1: 0.464159 kHz, step 2 of 4, #:## left",
      "COM1: 2.154435 kHz, step 3 of 4, #:## left", "COM1: 10 kHz, step 4 of 4, #:## left"}},
    // Up and back down, twice: the second pass goes on from its second step, START held once.
    {{"sweep", "1000", "1002", "--points", "3", "--shape", "triangle", "--repeat", "2"},
     {1000, 1001, 1002, 1001, 1000, 1001, 1002, 1001, 1000},
     {"COM1: 1000 kHz, step 1 of 5, pass 1 of 2, #:## left", "COM1: 1001 kHz, step 2 of 5, pass 1 of 2, #:## left",
      "COM1: 1002 kHz, step 3 of 5, pass 1 of 2, #:## left", "COM1: 1001 kHz, step 4 of 5, pass 1 of 2, #:## left",
      "COM1: 1000 kHz, step 5 of 5, pass 1 of 2, #:## left", "COM1: 1001 kHz, step 2 of 5, pass 2 of 2, #:## left",
      "COM1: 1002 kHz, step 3 of 5, pass 2 of 2, #:## left", "COM1: 1001 kHz, step 4 of 5, pass 2 of 2, #:## left",
      "COM1: 1000 kHz, step 5 of 5, pass 2 of 2, #:## left"}},
};

// --- output off and on: one control word each, and in run a frequency loaded while it is off. --

struct OutputCase {
    std::string state;      // as typed
    std::uint16_t word;     // the one word sent
    std::string chip_told;  // what the chip's log tells of it
    std::string told;       // what ddsctl tells
};

// Off holds the chip in sleep and reset with one word; on releases it without a reload.
inline const OutputCase kOutputCases[] = {
    {"off", 0xF000, "held in sleep, reset", "COM1: output off"},
    {"ON", 0xC000, "running", "COM1: output on"},
};

// A set while the output is off loads the frequency and leaves the chip held; the first load
// after the opening is done in reset and stays there.
inline const std::string kOutputRunScript = "output off\nset 1000\nset 2000\noutput on\nset 3000\n";

inline const std::vector<std::string> kOutputRunAnswers = {
    "ok output off",
    "ok 1000 kHz, the synthesizer makes 999.999989 kHz (tuning word 85899345), output off",
    "ok 2000 kHz, the synthesizer makes 1999.999990 kHz (tuning word 171798691), output off",
    "ok output on",
    "ok 3000 kHz, the synthesizer makes 2999.999991 kHz (tuning word 257698037)",
};

// --- calibrate: the clock worked out from a measurement, told as DDS_CLOCK takes it. ----------

struct CalibrateCase {
    std::vector<std::string> arguments;
    const char *clock_setting;
    std::string told;
};

inline void PrintTo(const CalibrateCase &c, std::ostream *out) { *out << testing::PrintToString(c.arguments); }

// The clock that makes the measured frequency with the tuning word SET had on the current clock.
inline const CalibrateCase kCalibrateCases[] = {
    // 10 MHz on the nominal clock is tuning word 858993459, 9999.9999977 kHz: 12 mHz of the clock.
    {{"calibrate", "10MHz", "9.99984MHz"}, nullptr, "DDS_CLOCK=49999.200012kHz"},
    {{"calibrate", "10MHz", "10MHz"}, nullptr, "DDS_CLOCK=50000.000012kHz"},
    // With the clock so found, 10 MHz is tuning word 859007203, 9999999.99873 Hz on that clock; a
    // counter that reads 9999999.9961 Hz finds the clock 2.7 ppb lower.
    {{"calibrate", "10MHz", "9999999.9961Hz"}, "49999.200012kHz", "DDS_CLOCK=49999.199999kHz"},
    // --clock wins over the setting.
    {{"--clock", "-16ppm", "calibrate", "1 MHz", "1000000.8 Hz"}, "fast", "DDS_CLOCK=49999.240192kHz"},
};

// --- run: a script with a bad line, a comment, a blank line, a line ended by CR LF, a refused
// frequency, a sweep, a wait and quit, and a line after quit that is never read. -------------

inline const std::string kRunScript =
    "set 100\n"
    "bogus 5\n"
    "# a comment, then a blank line\n"
    "\n"
    "set 200 kHz\r\n"
    "set 30 MHz\n"
    "sweep 1 3 --step 1   # the low end\n"
    "sweep 5 6 --step 1 --repeat 2\n"
    "wait 0.01\n"
    "quit\n"
    "set 5\n";

inline const std::vector<std::string> kRunAnswers = {
    "ok 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)",
    "error unknown command \"bogus\": set, sweep, output, wait or quit",
    "ok 200 kHz, the synthesizer makes 199.999998 kHz (tuning word 17179869)",
    "error \"30 MHz\": The frequency must be from 0 kHz up to, but not including, 25000 kHz.",
    "ok 3 steps from 1 kHz to 3 kHz, the synthesizer makes 3.000000 kHz (tuning word 257698)",
    "ok 2 passes of 2 steps from 5 kHz to 6 kHz, the synthesizer makes 5.999999 kHz (tuning word 515396)",
    "ok waited 0.01 s",
    "ok quit",
};

// What the script sends: InitSynthesizer for the first frequency, then each step.
inline const std::vector<double> kRunFrequencies = {100, 200, 1, 2, 3, 5, 6, 5, 6};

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

inline std::vector<std::uint16_t> LoadWords(double kilohertz, double clock_khz = 50000) {
    const auto words = synth::FrequencyLoadWords(synth::SplitTuningWord(synth::TuningWord(kilohertz, clock_khz)));
    return {static_cast<std::uint16_t>(words[0]), static_cast<std::uint16_t>(words[1]),
            static_cast<std::uint16_t>(words[2]), static_cast<std::uint16_t>(words[3]), 0x8000};
}

// The words of ddsctl's clean steps: InitSynthesizer for the first frequency and the
// choice of the frequency register handed to the select word (0x6000, then 0x9000); for each
// later one, unless a register holds it already, the four words that load the register not at
// the output (addresses 4 to 7 for register 1), then the select word of the register that holds
// it (0x6000 or 0x6800).
inline std::vector<std::uint16_t> WordsProgramming(const std::vector<double> &frequencies, double clock_khz = 50000) {
    std::vector<std::uint16_t> words;
    std::optional<std::int32_t> held[2];
    int at_output = 0;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const std::int32_t tuning_word = synth::TuningWord(frequencies[k], clock_khz);
        if (k == 0) {
            words.push_back(0xF800);
            for (const std::uint16_t word : LoadWords(frequencies[k], clock_khz)) words.push_back(word);
            words.insert(words.end(), {0xC000, 0x6000, 0x9000});
            held[0] = tuning_word;
            continue;
        }
        const int target = held[at_output] == tuning_word ? at_output : 1 - at_output;
        if (held[target] != tuning_word) {
            const std::vector<std::uint16_t> load = LoadWords(frequencies[k], clock_khz);
            for (std::size_t i = 0; i < 4; ++i) words.push_back(static_cast<std::uint16_t>(load[i] + target * 0x0400));
            held[target] = tuning_word;
        }
        words.push_back(static_cast<std::uint16_t>(0x6000 | target << 11));
        at_output = target;
    }
    return words;
}

// The words of the steps up to the last one, whose frequency went into the idle register while the
// one before it dwelt but was never switched to.
inline std::vector<std::uint16_t> WordsPreloading(const std::vector<double> &frequencies) {
    std::vector<std::uint16_t> words = WordsProgramming(frequencies);
    words.pop_back();
    return words;
}

// The words of kOutputRunScript: off, then the opening's reset with the first load held, the
// choice handed to the select word, the second load into register 1 and its switch while held,
// the release, and the third.
inline std::vector<std::uint16_t> OutputRunWords() {
    std::vector<std::uint16_t> words{0xF000};
    std::vector<std::uint16_t> clean = WordsProgramming({1000, 2000, 3000});
    clean[6] = 0xF000;  // the start-up's last word holds the chip instead of running it
    const std::size_t release = 9 + 5;  // after the start-up and the second step
    words.insert(words.end(), clean.begin(), clean.begin() + release);
    words.push_back(0xC000);
    words.insert(words.end(), clean.begin() + release, clean.end());
    return words;
}

}  // namespace ddsctlcases
