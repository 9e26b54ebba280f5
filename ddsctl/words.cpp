#include "words.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "duration_text.h"
#include "frequency_text.h"
#include "number_text.h"
#include "preset_range.h"
#include "sweep_plan.h"

namespace ddsctl {

namespace {

bool IsNegativeNumber(const std::string &word) {
    return word.size() > 1 && word[0] == '-' && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

bool IsOption(const std::string &word) { return word.size() > 1 && word[0] == '-' && !IsNegativeNumber(word); }

Refusal UsageError(std::string message) { return {std::move(message), true}; }

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

// A number whose unit may come as the next word: one without a unit it is known to have, so that
// "10MHz NaN" stays two words while "5k Hz" is one frequency whose unit is not one.
bool MayTakeUnitWord(const std::string &word) {
    const LeadingNumberRead number = ReadLeadingNumber(word);
    if (!number.found) return false;
    const std::string unit = word.substr(number.end);
    return !IsFrequencyUnit(unit) && !IsDurationUnit(unit);
}

// A word of letters alone after a number is taken for the number's unit, known or not, so that
// a unit not known is refused as such: "1.5 GHz" is one frequency with a unit that is not one.
bool IsUnitWord(const std::string &word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); });
}

}  // namespace

std::variant<SplitWords, Refusal> Split(const std::vector<std::string> &words,
                                        const std::vector<ValueOption> &value_options,
                                        const std::vector<std::string> &flag_options) {
    SplitWords split;
    bool options_ended = false;
    bool may_take_unit = false;  // whether a unit word joins the operand before it
    // Adds a unit given as the next word to an option's value. Before the first operand only a
    // unit known here joins it: another word of letters is the command, "--dwell 1 sweep ...".
    auto join_unit = [&](std::string &value, std::size_t &at) {
        if (at + 1 >= words.size() || !MayTakeUnitWord(value)) return;
        const std::string &next = words[at + 1];
        const bool known = IsFrequencyUnit(next) || IsDurationUnit(next);
        if (known || (!split.operands.empty() && IsUnitWord(next))) value += " " + words[++at];
    };
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string &word = words[at];
        if (options_ended || !IsOption(word)) {
            if (may_take_unit && IsUnitWord(word)) {
                split.operands.back() += " " + word;
                may_take_unit = false;
            } else {
                split.operands.push_back(word);
                may_take_unit = MayTakeUnitWord(word);
            }
            continue;
        }
        may_take_unit = false;
        if (word == "--") {
            options_ended = true;
            continue;
        }
        const std::string long_form = word == "-h" ? "--help" : word;
        if (std::find(flag_options.begin(), flag_options.end(), long_form) != flag_options.end()) {
            split.flags.push_back(long_form);
            continue;
        }
        // --name=VALUE or --name VALUE; -xVALUE, -x=VALUE or -x VALUE.
        const bool long_option = word.compare(0, 2, "--") == 0;
        const std::size_t name_end = long_option ? std::min(word.find('='), word.size()) : 2;
        const auto option = std::find_if(value_options.begin(), value_options.end(), [&](const ValueOption &o) {
            return long_option ? word.compare(0, name_end, o.name) == 0 && o.name.size() == name_end
                               : o.letter != 0 && word[1] == o.letter;
        });
        if (option == value_options.end()) return UsageError("unknown option " + Quoted(word));
        std::string value;
        if (name_end < word.size()) {
            value = word.substr(word[name_end] == '=' ? name_end + 1 : name_end);
        } else if (at + 1 < words.size()) {
            value = words[++at];
        } else {
            return UsageError(option->name + " needs a value");
        }
        join_unit(value, at);
        split.values[option->name] = value;
    }
    return split;
}

std::optional<std::uint64_t> ReadCount(const std::string &text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::uint64_t count = 0;
    for (const char digit : text) {
        const std::uint64_t value = static_cast<std::uint64_t>(digit - '0');
        if (count > (UINT64_MAX - value) / 10) return std::nullopt;
        count = count * 10 + value;
    }
    return count;
}

std::variant<SweepRequest, Refusal> ReadSweep(const std::vector<std::string> &operands,
                                              const std::map<std::string, std::string> &values,
                                              double clock_khz) {
    if (operands.size() != 2) return UsageError("sweep takes two frequencies, START and STOP");
    const auto step_text = values.find("--step");
    if (step_text == values.end()) return UsageError("sweep needs --step STEP");

    SweepRequest sweep;
    const FrequencyReading start = ReadFrequency(operands[0], clock_khz);
    if (!start.ok()) return Refusal{start.refusal};
    const FrequencyReading stop = ReadFrequency(operands[1], clock_khz);
    if (!stop.ok()) return Refusal{stop.refusal};
    const FrequencyReading step = ReadKilohertz(step_text->second);
    if (!step.ok()) return Refusal{"--step " + step.refusal};
    sweep.start_khz = start.kilohertz;
    sweep.stop_khz = stop.kilohertz;
    sweep.step_khz = std::fabs(step.kilohertz);
    if (sweep.step_khz == 0) return UsageError("the step of a sweep must not be 0");
    if (!PresetInRange(sweep.step_khz, clock_khz)) {
        return Refusal{"--step " + Quoted(step_text->second) + ": " + PresetRefusal(clock_khz)};
    }

    if (const auto dwell = values.find("--dwell"); dwell != values.end()) {
        const DurationReading dwell_time = ReadDuration(dwell->second);
        if (!dwell_time.ok()) return Refusal{"--dwell " + Quoted(dwell->second) + ": " + dwell_time.refusal};
        sweep.dwell_seconds = dwell_time.seconds;
    }
    if (const auto repeat = values.find("--repeat"); repeat != values.end()) {
        const std::optional<std::uint64_t> count = ReadCount(repeat->second);
        if (!count) return Refusal{"--repeat " + Quoted(repeat->second) + ": a whole number, 0 or more, is needed."};
        sweep.repeat = *count;
    }
    const std::optional<std::uint64_t> steps = SweepStepCount(sweep.start_khz, sweep.stop_khz, sweep.step_khz);
    if (!steps) {
        return Refusal{"a sweep of more than " + std::to_string(kMostSweepSteps) +
                       " steps is refused: the synthesizer makes no more frequencies than that."};
    }
    return sweep;
}

}  // namespace ddsctl
