#include "ddsctl/command_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ddsctl/angle_text.h"
#include "ddsctl/duration_text.h"
#include "controller/frequency_text.h"
#include "ddsctl/help_forms.h"
#include "net/listen_address.h"
#include "ddsctl/port_choice.h"
#include "ddsctl/run_instruction.h"
#include "synth/tuning_word.h"
#include "ddsctl/option_parser.h"

namespace ddsctl {

const char *const kUsage =
    "usage: ddsctl [-p|--port PORT] [--clock CLOCK] set FREQUENCY\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] sweep START STOP\n"
    "              (--step STEP | --points N) [--spacing lin|log]\n"
    "              [--shape up|triangle] [--dwell TIME | --time TIME] [--repeat N]\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] list [FILE] [--dwell TIME]\n"
    "              [--repeat N]\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] output off|on\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] phase ANGLE\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] recall N\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] run\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] serve [--listen ADDRESS:PORT]" DDSCTL_USAGE_NO_ANNOUNCE "\n"
    "       ddsctl [--clock CLOCK] calibrate SET MEASURED\n"
    "       ddsctl [-p|--port PORT] selftest [--report]\n"
    "       ddsctl --help | --version\n";

const char *const kHelp =
    "Sets and sweeps the DDS signal generator module on a serial port.\n"
    "\n"
    "  set FREQUENCY        programs the frequency, then tells what the synthesizer\n"
    "                       makes\n"
    "  sweep START STOP     START, then START + k * STEP up to STOP (downwards when\n"
    "                       STOP < START)\n"
    "    --step STEP        the size of a step\n"
    "    --points N         or N frequencies from START to STOP, both included\n"
    "    --spacing lin|log  equal steps (default) or, with --points, equal ratios\n"
    "    --shape up|triangle  START to STOP (default), or up to STOP and back down\n"
    "                       to START\n"
    "    --dwell TIME       how long each frequency is held (default 0: as fast as\n"
    "                       the port goes)\n"
    "    --time TIME        or the whole sweep's time, shared out among its steps\n"
    "    --repeat N         runs the sweep N times, 0 until interrupted (default 1)\n"
    "  list [FILE]          steps through the frequencies of FILE (standard input\n"
    "                       without it), one a line: FREQUENCY [DWELL], # comments;\n"
    "                       a bad line refuses the whole list before anything is\n"
    "                       sent\n"
    "    --dwell TIME       the dwell of the lines without one (default 0)\n"
    "    --repeat N         runs the list N times, 0 until interrupted (default 1)\n"
    "                       Each step of a sweep or list loads the register the\n"
    "                       output is not using and switches to it with one word: no\n"
    "                       frequency in between.\n"
    "  output off|on        off holds the chip still (sleep and reset), so no signal\n"
    "                       comes out; on lets it run again at the frequency it\n"
    "                       holds\n"
    "  phase ANGLE          sets the phase of the output: degrees, or with rad\n"
    "                       radians, taken modulo 360 degrees to the nearest of 4096\n"
    "                       steps; a chip programmed before keeps its frequency, and\n"
    "                       the output goes to the new phase at one word\n"
    "  recall N             sets the frequency, output and phase of the state that\n"
    "                       serve's *SAV N (0 to 9) saved, from the user's state\n"
    "                       folder\n"
    "  run                  takes commands on standard input, one a line, and\n"
    "                       answers each: set F, sweep START STOP --step S\n"
    "                       [--dwell TIME], output off|on, wait TIME, quit; a set\n"
    "                       while the output is off loads the frequency and leaves\n"
    "                       the output off until output on\n"
    "  serve                answers SCPI commands over TCP, lines ending in a\n"
    "                       newline (see " DDSCTL_HELP_MANUAL "); the port opens at\n"
    "                       100 kHz, output on\n"
    "    --listen ADDRESS:PORT  where to listen (default 127.0.0.1:5025); SCPI has\n"
    "                       no login, so anyone who can reach the address can drive\n"
    "                       the generator\n"
    DDSCTL_HELP_ANNOUNCEMENT
    "  calibrate SET MEASURED  works out the module's clock from SET, the frequency\n"
    "                       programmed with the current clock, and MEASURED, what a\n"
    DDSCTL_HELP_CALIBRATE_OUTPUT
    "  selftest             checks the port with a loopback plug on it (TXD to RXD,\n"
    "                       RTS to CTS, DTR to DSR and DCD: pins 2-3, 7-8, 4-6-1):\n"
    "                       whether each line follows and what a change costs. Take\n"
    "                       the module off the port first: it would take the line\n"
    "                       changes as words. 1 when a line does not follow\n"
    "    --report           adds what identifies the adapter, to paste into a report\n"
    "                       of it\n"
    "  -p, --port PORT      the port: COM1 (default) to COM4, or what TIRVO_COM1\n"
    "                       takes (below), such as " DDSCTL_HELP_DEVICE_EXAMPLE " or sim,\n"
    "                       opened for this run as COM1\n"
    "      --clock CLOCK    the module's master clock, as a frequency (49999.2kHz,\n"
    "                       49.9992 MHz) or an offset from 50 MHz (-16ppm); wins\n"
    "                       over DDS_CLOCK; default 50 MHz\n"
    "  -h, --help           shows this help\n"
    "  -V, --version        shows the version\n"
    "\n"
    "A frequency is a number with \".\" as the decimal point, then optionally Hz, kHz\n"
    "or MHz (any letter case, joined or apart); without a unit it is in kHz. It must\n"
    "be from 0 up to, not including, half the clock: 25000 kHz for 50 MHz. Each new\n"
    "ddsctl opens the port and starts the chip from reset, so the output is on after\n"
    "a set of its own. A time is a number, 0 or more, then optionally s, ms or us;\n"
    "without a unit it is in seconds. A line of list or run holds at most 65536\n"
    "characters.\n"
    "\n"
    "Settings (environment):\n"
    DDSCTL_HELP_PORT_SETTING
    "    sim, sim:FILE            a virtual synthesizer, telling each word it takes\n"
    "                             on standard error or into FILE\n"
    "    vcd:FILE                 a recording of the three lines, a value change\n"
    "                             dump\n"
    "    sim@TIME, sim@TIME:FILE, vcd@TIME:FILE\n"
    "                             the same, each line change costing TIME (1ms,\n"
    "                             250us)\n"
    DDSCTL_HELP_BIT_BANG
    "  DDS_CLOCK                  the module's master clock, as --clock takes it\n"
    DDSCTL_HELP_LIBRARY_SETTING
    "\n"
    "Exit status: 0 done, 1 the port cannot be opened, 2 a usage error or a refused\n"
    "value, " DDSCTL_HELP_INTERRUPTIONS;

namespace {

Refusal UsageError(std::string message) { return {std::move(message), true}; }

bool Has(const SplitWords &split, const std::string &name) { return split.values.count(name) != 0; }

}  // namespace

std::variant<Invocation, Refusal> ReadCommandLine(const std::vector<std::string> &arguments,
                                                  const char *clock_setting) {
#ifdef _WIN32
    // Windows' own way of asking for the help, answered wherever it stands, as Windows' commands do.
    if (std::find(arguments.begin(), arguments.end(), "/?") != arguments.end()) {
        Invocation help;
        help.action = Action::kHelp;
        return help;
    }
#endif
    const auto split_or_refusal = Split(arguments,
                                        {{"--port", 'p'}, {"--step"}, {"--points"}, {"--spacing"}, {"--shape"},
                                         {"--dwell"}, {"--time"}, {"--repeat"}, {"--clock"}, {"--listen"}},
                                        {"--help", "--version", "--no-announce", "--no-vxi11", "--bode", "--report"});
    if (const Refusal *refusal = std::get_if<Refusal>(&split_or_refusal)) return *refusal;
    SplitWords split = std::get<SplitWords>(split_or_refusal);
    const auto no_announce = std::remove(split.flags.begin(), split.flags.end(), "--no-announce");
    const bool announce = no_announce == split.flags.end();
    split.flags.erase(no_announce, split.flags.end());
    const auto serve_flag = [&split](const char *flag) {
        const auto found = std::remove(split.flags.begin(), split.flags.end(), flag);
        const bool given = found != split.flags.end();
        split.flags.erase(found, split.flags.end());
        return given;
    };
    const bool no_vxi11 = serve_flag("--no-vxi11");
    const bool response_run = serve_flag("--bode");
    const auto report = std::remove(split.flags.begin(), split.flags.end(), "--report");
    const bool with_report = report != split.flags.end();
    split.flags.erase(report, split.flags.end());

    Invocation invocation;
    if (!split.flags.empty()) {
        invocation.action = split.flags.front() == "--help" ? Action::kHelp : Action::kVersion;
        return invocation;
    }
    if (split.operands.empty()) {
        return UsageError("a command is needed: set, sweep, list, output, phase, recall, run, serve, calibrate or selftest");
    }
    const std::string &command = split.operands.front();
    const std::vector<std::string> operands(split.operands.begin() + 1, split.operands.end());

    if (Has(split, "--port")) {
        const std::optional<PortChoice> choice = ChoosePort(split.values.at("--port"));
        if (!choice) return UsageError(UnknownPortReason(split.values.at("--port")));
        invocation.port = choice->shown;
        invocation.port_name = choice->port_name;
        invocation.port_setting = choice->setting;
    }
    // The clock first: the range of every frequency follows it.
    const control::ClockReading clock = Has(split, "--clock") ? control::ReadModuleClock(split.values.at("--clock"))
                                                     : control::ClockFromSetting(clock_setting);
    if (!clock.ok()) return Refusal{Has(split, "--clock") ? "--clock " + clock.refusal : clock.refusal};
    invocation.clock_khz = clock.kilohertz;
    if (Has(split, "--listen") && command != "serve") return UsageError("--listen goes only with serve");
    if (!announce && command != "serve") return UsageError("--no-announce goes only with serve");
    if (no_vxi11 && command != "serve") return UsageError("--no-vxi11 goes only with serve");
    if (response_run && command != "serve") return UsageError("--bode goes only with serve");
    if (with_report && command != "selftest") return UsageError("--report goes only with selftest");
    if (command == "sweep") {
        invocation.action = Action::kSweep;
        auto sweep = ReadSweep(operands, split.values, invocation.clock_khz);
        if (const Refusal *refusal = std::get_if<Refusal>(&sweep)) return *refusal;
        invocation.sweep = std::get<steps::SweepRequest>(sweep);
        return invocation;
    }
    if (command != "set" && command != "list" && command != "run" && command != "output" && command != "serve" &&
        command != "calibrate" && command != "phase" && command != "recall" &&
        command != "selftest") {
        return UsageError("unknown command \"" + command +
                          "\": set, sweep, list, output, phase, recall, run, serve, calibrate or selftest");
    }
    for (const char *option : {"--step", "--points", "--spacing", "--shape", "--time"}) {
        if (Has(split, option)) return UsageError(std::string(option) + " goes only with sweep");
    }
    if (command == "list") {
        if (operands.size() > 1) return UsageError("list takes one FILE at most: its steps come on standard input without it");
        if (!operands.empty()) invocation.list_file = operands.front();
        if (Has(split, "--dwell")) {
            const DurationReading dwell = ReadDuration(split.values.at("--dwell"));
            if (!dwell.ok()) return Refusal{"--dwell \"" + split.values.at("--dwell") + "\": " + dwell.refusal};
            invocation.list_dwell_seconds = dwell.seconds;
        }
        if (Has(split, "--repeat")) {
            const std::optional<std::uint64_t> count = ReadCount(split.values.at("--repeat"));
            if (!count) return Refusal{"--repeat \"" + split.values.at("--repeat") + "\": a whole number, 0 or more, is needed."};
            invocation.list_repeat = *count;
        }
        invocation.action = Action::kList;
        return invocation;
    }
    for (const char *option : {"--dwell", "--repeat"}) {
        if (Has(split, option)) return UsageError(std::string(option) + " goes only with sweep and list");
    }
    if (command == "run") {
        if (!operands.empty()) return UsageError("run takes no arguments: its commands come on standard input");
        invocation.action = Action::kRun;
        return invocation;
    }
    if (command == "output") {
        const std::optional<bool> on = operands.size() == 1 ? ReadOutputState(operands.front()) : std::nullopt;
        if (!on) return UsageError("output takes off or on");
        invocation.action = Action::kOutput;
        invocation.output_on = *on;
        return invocation;
    }
    if (command == "phase") {
        // "90 deg" in two words is one angle, as "25 MHz" is one frequency.
        if (operands.empty() || operands.size() > 2) return UsageError("phase takes one angle");
        const AngleReading angle = ReadAngle(operands.size() == 1 ? operands[0] : operands[0] + " " + operands[1]);
        if (!angle.ok()) return Refusal{angle.refusal};
        invocation.action = Action::kPhase;
        invocation.phase_degrees = angle.degrees;
        return invocation;
    }
    if (command == "recall") {
        const std::string state = operands.size() == 1 ? operands.front() : std::string();
        if (state.size() != 1 || state[0] < '0' || state[0] > '9') return UsageError("recall takes a state, 0 to 9");
        invocation.action = Action::kRecall;
        invocation.recall_state = state[0] - '0';
        return invocation;
    }
    if (command == "serve") {
        if (!operands.empty()) return UsageError("serve takes no arguments but --listen ADDRESS:PORT, --no-announce, --no-vxi11 and --bode");
        if (Has(split, "--listen")) invocation.listen = split.values.at("--listen");
        if (!net::ReadListenAddress(invocation.listen)) {
            return UsageError("--listen \"" + invocation.listen + "\": ADDRESS:PORT is needed, such as 127.0.0.1:5025");
        }
        invocation.action = Action::kServe;
        invocation.announce = announce;
        invocation.vxi11 = !no_vxi11;
        invocation.response_run = response_run;
        return invocation;
    }
    if (command == "selftest") {
        if (!operands.empty()) return UsageError("selftest takes no arguments but --report");
        invocation.action = Action::kSelftest;
        invocation.report = with_report;
        return invocation;
    }
    if (command == "calibrate") {
        if (operands.size() != 2) return UsageError("calibrate takes two frequencies, SET and MEASURED");
        const control::FrequencyReading set = control::ReadFrequency(operands[0], invocation.clock_khz);
        if (!set.ok()) return Refusal{"SET " + set.refusal};
        if (set.kilohertz == 0) return Refusal{"SET must be above 0 kHz: a clock cannot be worked out from 0."};
        if (synth::TuningWord(set.kilohertz, invocation.clock_khz) == 0) {
            return Refusal{"SET \"" + operands[0] + "\" is below the synthesizer's smallest step, " +
                           control::FrequencyText(synth::MadeKilohertz(1, invocation.clock_khz)) +
                           ": it makes 0 kHz, from which a clock cannot be worked out."};
        }
        const control::FrequencyReading measured = control::ReadKilohertz(operands[1]);
        if (!measured.ok()) return Refusal{"MEASURED " + measured.refusal};
        if (!(measured.kilohertz > 0)) {
            return Refusal{"MEASURED \"" + operands[1] + "\" must be above 0 kHz: a clock cannot be worked out from it."};
        }
        invocation.action = Action::kCalibrate;
        invocation.calibrate_set_khz = set.kilohertz;
        invocation.calibrate_measured_khz = measured.kilohertz;
        return invocation;
    }
    if (operands.size() != 1) return UsageError("set takes one frequency");
    const control::FrequencyReading frequency = control::ReadFrequency(operands.front(), invocation.clock_khz);
    if (!frequency.ok()) return Refusal{frequency.refusal};
    invocation.action = Action::kSet;
    invocation.frequency_khz = frequency.kilohertz;
    return invocation;
}

}  // namespace ddsctl
