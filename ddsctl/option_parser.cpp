#include "ddsctl/option_parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ddsctl/duration_text.h"
#include "controller/typed_text.h"
#include "controller/frequency_text.h"
#include "controller/number_text.h"
#include "controller/frequency_range.h"
#include "steps/sweep.h"

namespace ddsctl {

using control::Quoted;

namespace {

bool IsNegativeNumber(const std::string &word) {
    return word.size() > 1 && word[0] == '-' && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

bool IsOption(const std::string &word) { return word.size() > 1 && word[0] == '-' && !IsNegativeNumber(word); }

Refusal UsageError(std::string message) { return {std::move(message), true}; }

// A number whose unit may come as the next word: one without a unit it is known to have, so that
// "10MHz NaN" stays two words while "5k Hz" is one frequency whose unit is not one.
bool MayTakeUnitWord(const std::string &word) {
    const control::LeadingNumberRead number = control::ReadLeadingNumber(word);
    if (!number.found) return false;
    const std::string unit = word.substr(number.end);
    return !control::IsFrequencyUnit(unit) && !IsDurationUnit(unit);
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
        const bool known = control::IsFrequencyUnit(next) || IsDurationUnit(next);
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
        const std::string long_form = word == "-h" ? "--help" : word == "-V" ? "--version" : word;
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

std::vector<std::string> LineWords(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t\r\n", at)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t\r\n", at), line.size());
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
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

namespace {

std::string Lower(const std::string &text) {
    std::string lower;
    for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// One of the choices by its name, short or long, in any letter case.
template <typename Choice>
std::optional<Choice> ReadChoice(const std::string &text, const std::vector<std::pair<std::vector<const char *>, Choice>> &choices) {
    const std::string lower = Lower(text);
    for (const auto &[names, choice] : choices) {
        for (const char *name : names) {
            if (lower == name) return choice;
        }
    }
    return std::nullopt;
}

const std::string *Value(const std::map<std::string, std::string> &values, const char *name) {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : &found->second;
}

}  // namespace

std::variant<steps::SweepRequest, Refusal> ReadSweep(const std::vector<std::string> &operands,
                                              const std::map<std::string, std::string> &values,
                                              double clock_khz) {
    if (operands.size() != 2) return UsageError("sweep takes two frequencies, START and STOP");
    const std::string *step_text = Value(values, "--step");
    const std::string *points_text = Value(values, "--points");
    if (step_text == nullptr && points_text == nullptr) return UsageError("sweep needs --step STEP or --points N");
    if (step_text != nullptr && points_text != nullptr) return UsageError("sweep takes --step STEP or --points N, not both");
    const std::string *dwell_text = Value(values, "--dwell");
    const std::string *time_text = Value(values, "--time");
    if (dwell_text != nullptr && time_text != nullptr) return UsageError("sweep takes --dwell TIME or --time TIME, not both");

    steps::SweepRequest sweep;
    const control::FrequencyReading start = control::ReadFrequency(operands[0], clock_khz);
    if (!start.ok()) return Refusal{start.refusal};
    const control::FrequencyReading stop = control::ReadFrequency(operands[1], clock_khz);
    if (!stop.ok()) return Refusal{stop.refusal};
    sweep.start_khz = start.kilohertz;
    sweep.stop_khz = stop.kilohertz;

    if (const std::string *spacing = Value(values, "--spacing")) {
        const auto read = ReadChoice<steps::Spacing>(*spacing, {{{"lin", "linear"}, steps::Spacing::kLinear},
                                                         {{"log", "logarithmic"}, steps::Spacing::kLogarithmic}});
        if (!read) return UsageError("--spacing " + Quoted(*spacing) + ": lin or log is needed");
        sweep.spacing = *read;
    }
    if (const std::string *shape = Value(values, "--shape")) {
        const auto read = ReadChoice<steps::Shape>(*shape, {{{"up"}, steps::Shape::kUp}, {{"triangle"}, steps::Shape::kTriangle}});
        if (!read) return UsageError("--shape " + Quoted(*shape) + ": up or triangle is needed");
        sweep.shape = *read;
    }

    if (step_text != nullptr) {
        if (sweep.spacing == steps::Spacing::kLogarithmic) {
            return UsageError("--spacing log takes --points N: its steps are equal ratios, not one size");
        }
        const control::FrequencyReading step = control::ReadKilohertz(*step_text);
        if (!step.ok()) return Refusal{"--step " + step.refusal};
        sweep.step_khz = std::fabs(step.kilohertz);
        if (sweep.step_khz == 0) return UsageError("the step of a sweep must not be 0");
        if (!control::FrequencyInRange(sweep.step_khz, clock_khz)) {
            return Refusal{"--step " + Quoted(*step_text) + ": " + control::RangeRefusal(clock_khz)};
        }
        const std::optional<std::uint64_t> steps = steps::SweepStepCount(sweep.start_khz, sweep.stop_khz, sweep.step_khz);
        if (!steps) {
            return Refusal{"a sweep of more than " + std::to_string(steps::kMostSweepSteps) +
                           " steps is refused: the synthesizer makes no more frequencies than that."};
        }
    } else {
        const std::optional<std::uint64_t> points = ReadCount(*points_text);
        if (!points || *points < 2 || *points > steps::kMostSweepSteps) {
            return Refusal{"--points " + Quoted(*points_text) + ": a whole number from 2 to " +
                           std::to_string(steps::kMostSweepSteps) + " is needed."};
        }
        sweep.points = *points;
        if (sweep.spacing == steps::Spacing::kLogarithmic && !(sweep.start_khz > 0 && sweep.stop_khz > 0)) {
            return Refusal{"a logarithmic sweep needs START and STOP above 0 kHz: equal ratios never reach 0."};
        }
    }

    if (dwell_text != nullptr) {
        const DurationReading dwell_time = ReadDuration(*dwell_text);
        if (!dwell_time.ok()) return Refusal{"--dwell " + Quoted(*dwell_text) + ": " + dwell_time.refusal};
        sweep.dwell_seconds = dwell_time.seconds;
    }
    if (time_text != nullptr) {
        const DurationReading total = ReadDuration(*time_text);
        if (!total.ok()) return Refusal{"--time " + Quoted(*time_text) + ": " + total.refusal};
        sweep.dwell_seconds = steps::DwellForPassTime(sweep, total.seconds);
    }
    if (const std::string *repeat = Value(values, "--repeat")) {
        const std::optional<std::uint64_t> count = ReadCount(*repeat);
        if (!count) return Refusal{"--repeat " + Quoted(*repeat) + ": a whole number, 0 or more, is needed."};
        sweep.repeat = *count;
    }
    return sweep;
}

}  // namespace ddsctl
