#include "command_line.h"

#include "frequency_text.h"
#include "port_choice.h"
#include "words.h"

namespace ddsctl {

const char *const kUsage =
    "usage: ddsctl [-p|--port PORT] set FREQUENCY\n"
    "       ddsctl [-p|--port PORT] sweep START STOP --step STEP [--dwell TIME] [--repeat N]\n"
    "       ddsctl [-p|--port PORT] run\n"
    "       ddsctl --help | --version\n";

const char *const kHelp =
    "Sets and sweeps the DDS signal generator module on a serial port.\n"
    "\n"
    "  set FREQUENCY        programs the frequency, then tells what the synthesizer makes\n"
    "  sweep START STOP     START, then START + k * STEP up to STOP (downwards when STOP < START)\n"
    "    --step STEP        the size of a step (required)\n"
    "    --dwell TIME       how long each frequency is held (default 0)\n"
    "    --repeat N         runs the sweep N times, 0 until interrupted (default 1)\n"
    "  run                  takes commands on standard input, one a line, and answers each:\n"
    "                       set F, sweep START STOP --step S [--dwell TIME], wait TIME, quit\n"
    "  -p, --port PORT      the port: COM1 (default) to COM4, or what TIRVO_COM1 takes (below),\n"
    "                       such as /dev/ttyUSB0 or sim, opened for this run as COM1\n"
    "  -h, --help           shows this help\n"
    "      --version        shows the version\n"
    "\n"
    "A frequency is a number with \".\" as the decimal point, then optionally Hz, kHz or MHz (any\n"
    "letter case, joined or apart); without a unit it is in kHz. It must be from 0 up to, not\n"
    "including, 25000 kHz. A time is a number, 0 or more, then optionally s, ms or us; without a\n"
    "unit it is in seconds.\n"
    "\n"
    "Settings (environment):\n"
    "  TIRVO_COM1 to TIRVO_COM4   what stands behind COM1 to COM4 (unset: the machine's serial\n"
    "                             ports in order):\n"
    "    /dev/ttyUSB0             a serial device by its path\n"
    "    sim, sim:FILE            a virtual synthesizer, telling each word it takes on standard\n"
    "                             error or into FILE\n"
    "    vcd:FILE                 a recording of the three lines, a value change dump\n"
    "    sim@TIME, sim@TIME:FILE, vcd@TIME:FILE\n"
    "                             the same, each line change costing TIME (1ms, 250us)\n"
    "  LD_LIBRARY_PATH            a folder whose libTIRVO.so is used in place of the program's\n"
    "\n"
    "Exit status: 0 done, 1 the port cannot be opened, 2 a usage error or a refused value,\n"
    "129, 130 and 143 interrupted by SIGHUP, SIGINT and SIGTERM. See ddsctl(1).\n";

namespace {

Refusal UsageError(std::string message) { return {std::move(message), true}; }

bool Has(const SplitWords &split, const std::string &name) { return split.values.count(name) != 0; }

}  // namespace

std::variant<Invocation, Refusal> ReadCommandLine(const std::vector<std::string> &arguments) {
    const auto split_or_refusal =
        Split(arguments, {{"--port", 'p'}, {"--step"}, {"--dwell"}, {"--repeat"}}, {"--help", "--version"});
    if (const Refusal *refusal = std::get_if<Refusal>(&split_or_refusal)) return *refusal;
    const SplitWords &split = std::get<SplitWords>(split_or_refusal);

    Invocation invocation;
    if (!split.flags.empty()) {
        invocation.action = split.flags.front() == "--help" ? Action::kHelp : Action::kVersion;
        return invocation;
    }
    if (split.operands.empty()) return UsageError("a command is needed: set, sweep or run");
    const std::string &command = split.operands.front();
    const std::vector<std::string> operands(split.operands.begin() + 1, split.operands.end());

    if (Has(split, "--port")) {
        const std::optional<PortChoice> choice = ChoosePort(split.values.at("--port"));
        if (!choice) return UsageError("unknown port \"" + split.values.at("--port") + "\": " + kPortForms);
        invocation.port = choice->shown;
        invocation.port_name = choice->port_name;
        invocation.port_setting = choice->setting;
    }
    if (command == "sweep") {
        invocation.action = Action::kSweep;
        auto sweep = ReadSweep(operands, split.values);
        if (const Refusal *refusal = std::get_if<Refusal>(&sweep)) return *refusal;
        invocation.sweep = std::get<SweepRequest>(sweep);
        return invocation;
    }
    if (command != "set" && command != "run") {
        return UsageError("unknown command \"" + command + "\": set, sweep or run");
    }
    for (const char *option : {"--step", "--dwell", "--repeat"}) {
        if (Has(split, option)) return UsageError(std::string(option) + " goes only with sweep");
    }
    if (command == "run") {
        if (!operands.empty()) return UsageError("run takes no arguments: its commands come on standard input");
        invocation.action = Action::kRun;
        return invocation;
    }
    if (operands.size() != 1) return UsageError("set takes one frequency");
    const FrequencyReading frequency = ReadFrequency(operands.front());
    if (!frequency.ok()) return Refusal{frequency.refusal};
    invocation.action = Action::kSet;
    invocation.frequency_khz = frequency.kilohertz;
    return invocation;
}

}  // namespace ddsctl
