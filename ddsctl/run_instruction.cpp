#include "ddsctl/run_instruction.h"

#include <cctype>
#include <string>
#include <vector>

#include "ddsctl/duration_text.h"
#include "controller/frequency_text.h"
#include "ddsctl/option_parser.h"

namespace ddsctl {

namespace {

Refusal Error(std::string message) { return {std::move(message)}; }

}  // namespace

std::optional<bool> ReadOutputState(const std::string &word) {
    std::string lower;
    for (const char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "on") return true;
    if (lower == "off") return false;
    return std::nullopt;
}

RunInstruction ReadInstruction(std::string_view line, double clock_khz) {
    const std::vector<std::string> words = LineWords(line);
    if (words.empty()) return NoInstruction{};
    const std::string &command = words.front();
    const std::vector<std::string> rest(words.begin() + 1, words.end());

    if (command == "sweep") {
        const auto split = Split(rest, {{"--step"}, {"--points"}, {"--spacing"}, {"--shape"}, {"--dwell"}, {"--time"}, {"--repeat"}}, {});
        if (const Refusal *refusal = std::get_if<Refusal>(&split)) return Error(refusal->message);
        const SplitWords &words_of_sweep = std::get<SplitWords>(split);
        auto sweep = ReadSweep(words_of_sweep.operands, words_of_sweep.values, clock_khz);
        if (const Refusal *refusal = std::get_if<Refusal>(&sweep)) return Error(refusal->message);
        return SweepInstruction{std::get<steps::SweepRequest>(sweep)};
    }
    if (command == "set") {
        const auto split = Split(rest, {}, {});
        if (const Refusal *refusal = std::get_if<Refusal>(&split)) return Error(refusal->message);
        const std::vector<std::string> &operands = std::get<SplitWords>(split).operands;
        if (operands.size() != 1) return Error("set takes one frequency");
        const control::FrequencyReading frequency = control::ReadFrequency(operands.front(), clock_khz);
        if (!frequency.ok()) return Error(frequency.refusal);
        return SetInstruction{frequency.kilohertz};
    }
    if (command == "output") {
        const std::optional<bool> on = rest.size() == 1 ? ReadOutputState(rest.front()) : std::nullopt;
        if (!on) return Error("output takes off or on");
        return OutputInstruction{*on};
    }
    if (command == "wait") {
        const auto split = Split(rest, {}, {});
        if (const Refusal *refusal = std::get_if<Refusal>(&split)) return Error(refusal->message);
        const std::vector<std::string> &operands = std::get<SplitWords>(split).operands;
        if (operands.size() != 1) return Error("wait takes one time");
        const DurationReading wait_time = ReadDuration(operands.front());
        if (!wait_time.ok()) return Error("wait \"" + operands.front() + "\": " + wait_time.refusal);
        return WaitInstruction{wait_time.seconds};
    }
    if (command == "quit") {
        if (!rest.empty()) return Error("quit takes nothing after it");
        return QuitInstruction{};
    }
    return Error("unknown command \"" + command + "\": set, sweep, output, wait or quit");
}

}  // namespace ddsctl
