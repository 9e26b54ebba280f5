#include "command_line.h"

#include <algorithm>
#include <cctype>

#include "frequency_text.h"
#include "words.h"

namespace ddsctl {

const char *const kUsage =
    "usage: ddsctl [-p|--port COMn] set FREQUENCY\n"
    "       ddsctl [-p|--port COMn] sweep START STOP --step STEP [--dwell SECONDS] [--repeat N]\n"
    "       ddsctl [-p|--port COMn] run\n"
    "       ddsctl --help | --version\n";

const char *const kHelp =
    "Sets and sweeps the DDS signal generator module on a serial port.\n"
    "\n"
    "  set FREQUENCY        programs the frequency, then tells what the synthesizer makes\n"
    "  sweep START STOP     START, then START + k * STEP up to STOP (downwards when STOP < START)\n"
    "    --step STEP        the size of a step (required)\n"
    "    --dwell SECONDS    how long each frequency is held (default 0)\n"
    "    --repeat N         runs the sweep N times, 0 until interrupted (default 1)\n"
    "  run                  takes commands on standard input, one a line, and answers each:\n"
    "                       set F, sweep START STOP --step S [--dwell T], wait SECONDS, quit\n"
    "  -p, --port COMn      the port, COM1 (default) to COM4\n"
    "  -h, --help           shows this help\n"
    "      --version        shows the version\n"
    "\n"
    "A frequency is a number with \".\" as the decimal point, then optionally Hz, kHz or MHz (any\n"
    "letter case, joined or apart); without a unit it is in kHz. It must be from 0 up to, not\n"
    "including, 25000 kHz.\n"
    "\n"
    "Exit status: 0 done, 1 the port cannot be opened, 2 a usage error or a refused value,\n"
    "130 and 143 interrupted by SIGINT and SIGTERM. See ddsctl(1).\n";

namespace {

Refusal UsageError(std::string message) { return {std::move(message), true}; }

// "COM2", "com2" or "COM2:" as "COM2"; empty when it is not one of COM1 to COM4.
std::string PortName(std::string text) {
    if (!text.empty() && text.back() == ':') text.pop_back();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text.size() == 4 && text.compare(0, 3, "COM") == 0 && text[3] >= '1' && text[3] <= '4' ? text : "";
}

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
        invocation.port = PortName(split.values.at("--port"));
        if (invocation.port.empty()) {
            return UsageError("unknown port \"" + split.values.at("--port") + "\": COM1 to COM4");
        }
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
