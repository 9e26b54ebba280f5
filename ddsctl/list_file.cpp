#include "ddsctl/list_file.h"

#include <variant>

#include "ddsctl/duration_text.h"
#include "controller/typed_text.h"
#include "controller/frequency_text.h"
#include "ddsctl/run_instruction.h"
#include "ddsctl/option_parser.h"
#include "process/input_reader.h"

namespace ddsctl {

using control::Quoted;

bool ListFileReader::Add(std::string_view line, bool too_long) {
    ++line_;
    if (!list_.ok()) return false;
    list_.refusal = Refusal(line, too_long);
    if (!list_.ok()) list_.refusal = "line " + std::to_string(line_) + ": " + list_.refusal;
    return list_.ok();
}

std::string ListFileReader::Refusal(std::string_view line, bool too_long) {
    if (too_long) return "the line is longer than " + std::to_string(process::InputReader::kLongestLine) + " characters";
    const std::vector<std::string> words = LineWords(line);
    if (words.empty()) return {};
    const auto split = Split(words, {}, {});
    if (const ddsctl::Refusal *refusal = std::get_if<ddsctl::Refusal>(&split)) return refusal->message;
    const std::vector<std::string> &operands = std::get<SplitWords>(split).operands;
    if (operands.size() > 2) return "a step is FREQUENCY [DWELL], but the line has " + Quoted(operands[2]) + " after them";
    const control::FrequencyReading frequency = control::ReadFrequency(operands[0], clock_khz_);
    if (!frequency.ok()) return frequency.refusal;
    std::optional<double> dwell;
    if (operands.size() == 2) {
        const DurationReading own = ReadDuration(operands[1]);
        if (!own.ok()) return "the dwell " + Quoted(operands[1]) + ": " + own.refusal;
        dwell = own.seconds;
    }
    if (list_.steps.size() == kMostListSteps) return "a list of more than " + std::to_string(kMostListSteps) + " steps is refused";
    list_.steps.Add(frequency.kilohertz, dwell);
    return {};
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
        if (!reader.Add(text.substr(at, end - at))) break;
        at = end + 1;
    }
    return reader.Finish();
}

}  // namespace ddsctl
