#include "ddsctl/command_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>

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
    "       ddsctl [-p|--port PORT] [--clock CLOCK] sweep START STOP (--step STEP | --points N)\n"
    "              [--spacing lin|log] [--shape up|triangle] [--dwell TIME | --time TIME] [--repeat N]\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] list [FILE] [--dwell TIME] [--repeat N]\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] output off|on\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] run\n"
    "       ddsctl [-p|--port PORT] [--clock CLOCK] serve [--listen ADDRESS:PORT] [--no-announce]\n"
    "       ddsctl [--clock CLOCK] calibrate SET MEASURED\n"
    "       ddsctl --help | --version\n";

const char *const kHelp =
    "Sets and sweeps the DDS signal generator module on a serial port.\n"
    "\n"
    "  set FREQUENCY        programs the frequency, then tells what the synthesizer makes\n"
    "  sweep START STOP     START, then START + k * STEP up to STOP (downwards when STOP < START)\n"
    "    --step STEP        the size of a step\n"
    "    --points N         or N frequencies from START to STOP, both included\n"
    "    --spacing lin|log  equal steps (default) or, with --points, equal ratios\n"
    "    --shape up|triangle  START to STOP (default), or up to STOP and back down to START\n"
    "    --dwell TIME       how long each frequency is held (default 0: as fast as the port goes)\n"
    "    --time TIME        or the whole sweep's time, shared out among its steps\n"
    "    --repeat N         runs the sweep N times, 0 until interrupted (default 1)\n"
    "  list [FILE]          steps through the frequencies of FILE (standard input without it),\n"
    "                       one a line: FREQUENCY [DWELL], # comments; a bad line refuses the\n"
    "                       whole list before anything is sent\n"
    "    --dwell TIME       the dwell of the lines without one (default 0)\n"
    "    --repeat N         runs the list N times, 0 until interrupted (default 1)\n"
    "                       Each step of a sweep or list loads the register the output is not\n"
    "                       using and switches to it with one word: no frequency in between.\n"
    "  output off|on        off holds the chip still (sleep and reset), so no signal comes out;\n"
    "                       on lets it run again at the frequency it holds\n"
    "  run                  takes commands on standard input, one a line, and answers each:\n"
    "                       set F, sweep START STOP --step S [--dwell TIME], output off|on,\n"
    "                       wait TIME, quit; a set while the output is off loads the\n"
    "                       frequency and leaves the output off until output on\n"
    "  serve                answers SCPI commands over TCP, lines ending in a newline (see\n"
    "                       " DDSCTL_HELP_MANUAL "); the port opens at 100 kHz, output on\n"
    "    --listen ADDRESS:PORT  where to listen (default 127.0.0.1:5025); SCPI has no login, so\n"
    "                       anyone who can reach the address can drive the generator\n"
    "    --no-announce      not announced on the network; otherwise a server on an address\n"
    "                       other than loopback is announced by DNS-SD (_scpi-raw._tcp) while\n"
    "                       an Avahi daemon runs (never on Windows)\n"
    "  calibrate SET MEASURED  works out the module's clock from SET, the frequency programmed\n"
    "                       with the current clock, and MEASURED, what a counter reads; prints\n"
    "                       it as a DDS_CLOCK= line; opens no port\n"
    "  -p, --port PORT      the port: COM1 (default) to COM4, or what TIRVO_COM1 takes (below),\n"
    "                       such as " DDSCTL_HELP_DEVICE_EXAMPLE " or sim, opened for this run as COM1\n"
    "      --clock CLOCK    the module's master clock, as a frequency (49999.2kHz, 49.9992 MHz)\n"
    "                       or an offset from 50 MHz (-16ppm); wins over DDS_CLOCK; default\n"
    "                       50 MHz\n"
    "  -h, --help           shows this help\n"
    "  -V, --version        shows the version\n"
    "\n"
    "A frequency is a number with \".\" as the decimal point, then optionally Hz, kHz or MHz (any\n"
    "letter case, joined or apart); without a unit it is in kHz. It must be from 0 up to, not\n"
    "including, half the clock: 25000 kHz for 50 MHz. Each new ddsctl opens the port and starts\n"
    "the chip from reset, so the output is on after a set of its own. A time is a number, 0 or\n"
    "more, then optionally s, ms or us; without a unit it is in seconds. A line of list or run\n"
    "holds at most 65536 characters.\n"
    "\n"
    "Settings (environment):\n"
    DDSCTL_HELP_PORT_SETTING
    "    sim, sim:FILE            a virtual synthesizer, telling each word it takes on standard\n"
    "                             error or into FILE\n"
    "    vcd:FILE                 a recording of the three lines, a value change dump\n"
    "    sim@TIME, sim@TIME:FILE, vcd@TIME:FILE\n"
    "                             the same, each line change costing TIME (1ms, 250us)\n"
    "    ftdi, ftdi:SERIAL, ftdi:BUS:DEVICE\n"
    "                             an FTDI adapter in bit-bang mode (Linux): a whole frequency\n"
    "                             load in one USB write\n"
    "  DDS_CLOCK                  the module's master clock, as --clock takes it\n"
    DDSCTL_HELP_LIBRARY_SETTING
    "\n"
    "Exit status: 0 done, 1 the port cannot be opened, 2 a usage error or a refused value,\n"
    DDSCTL_HELP_INTERRUPTIONS;

namespace {

Refusal UsageError(std::string message) { return {std::move(message), true}; }

bool Has(const SplitWords &split, const std::string &name) { return split.values.count(name) != 0; }

}  // namespace

std::variant<Invocation, Refusal> ReadCommandLine(const std::vector<std::string> &arguments,
                                                  const char *clock_setting) {
    const auto split_or_refusal = Split(arguments,
                                        {{"--port", 'p'}, {"--step"}, {"--points"}, {"--spacing"}, {"--shape"},
                                         {"--dwell"}, {"--time"}, {"--repeat"}, {"--clock"}, {"--listen"}},
                                        {"--help", "--version", "--no-announce"});
    if (const Refusal *refusal = std::get_if<Refusal>(&split_or_refusal)) return *refusal;
    SplitWords split = std::get<SplitWords>(split_or_refusal);
    const auto no_announce = std::remove(split.flags.begin(), split.flags.end(), "--no-announce");
    const bool announce = no_announce == split.flags.end();
    split.flags.erase(no_announce, split.flags.end());

    Invocation invocation;
    if (!split.flags.empty()) {
        invocation.action = split.flags.front() == "--help" ? Action::kHelp : Action::kVersion;
        return invocation;
    }
    if (split.operands.empty()) {
        return UsageError("a command is needed: set, sweep, list, output, run, serve or calibrate");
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
    if (command == "sweep") {
        invocation.action = Action::kSweep;
        auto sweep = ReadSweep(operands, split.values, invocation.clock_khz);
        if (const Refusal *refusal = std::get_if<Refusal>(&sweep)) return *refusal;
        invocation.sweep = std::get<steps::SweepRequest>(sweep);
        return invocation;
    }
    if (command != "set" && command != "list" && command != "run" && command != "output" && command != "serve" &&
        command != "calibrate") {
        return UsageError("unknown command \"" + command + "\": set, sweep, list, output, run, serve or calibrate");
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
    if (command == "serve") {
        if (!operands.empty()) return UsageError("serve takes no arguments but --listen ADDRESS:PORT and --no-announce");
        if (Has(split, "--listen")) invocation.listen = split.values.at("--listen");
        if (!net::ReadListenAddress(invocation.listen)) {
            return UsageError("--listen \"" + invocation.listen + "\": ADDRESS:PORT is needed, such as 127.0.0.1:5025");
        }
        invocation.action = Action::kServe;
        invocation.announce = announce;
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
