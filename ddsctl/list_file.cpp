#include "ddsctl/list_file.h"

#include <variant>

#include "ddsctl/duration_text.h"
#include "controller/typed_text.h"
#include "controller/frequency_text.h"
#include "ddsctl/run_instruction.h"
#include "ddsctl/option_parser.h"

namespace ddsctl {

using control::Quoted;

void ListFileReader::Add(std::string_view line, bool too_long) {
    ++line_;
    if (!list_.ok()) return;
    const std::string where = "line " + std::to_string(line_) + ": ";
    if (too_long) {
        list_.refusal = where + "the line is too long";
        return;
    }
    const std::vector<std::string> words = LineWords(line);
    if (words.empty()) return;
    const auto split = Split(words, {}, {});
    if (const Refusal *refusal = std::get_if<Refusal>(&split)) {
        list_.refusal = where + refusal->message;
        return;
    }
    const std::vector<std::string> &operands = std::get<SplitWords>(split).operands;
    if (operands.size() > 2) {
        list_.refusal = where + "a step is FREQUENCY [DWELL], but the line has " + Quoted(operands[2]) + " after them";
        return;
    }
    ListEntry step;
    step.line = line_;
    const control::FrequencyReading frequency = control::ReadFrequency(operands[0], clock_khz_);
    if (!frequency.ok()) {
        list_.refusal = where + frequency.refusal;
        return;
    }
    step.frequency_khz = frequency.kilohertz;
    if (operands.size() == 2) {
        const DurationReading dwell = ReadDuration(operands[1]);
        if (!dwell.ok()) {
            list_.refusal = where + "the dwell " + Quoted(operands[1]) + ": " + dwell.refusal;
            return;
        }
        step.dwell_seconds = dwell.seconds;
    }
    if (list_.steps.size() == kMostListSteps) {
        list_.refusal = where + "a list of more than " + std::to_string(kMostListSteps) + " steps is refused";
        return;
    }
    list_.steps.push_back(step);
}

ListFile ListFileReader::Finish() {
    if (list_.ok() && list_.steps.empty()) list_.refusal = "the list has no frequency in it";
    return std::move(list_);
}

ListFile ReadListFile(std::string_view text, double clock_khz) {
    ListFileReader reader(clock_khz);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        reader.Add(text.substr(at, end - at));
        at = end + 1;
    }
    return reader.Finish();
}

}  // namespace ddsctl
