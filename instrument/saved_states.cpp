#include "instrument/saved_states.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "instrument/state_file.h"

namespace instrument {

using scpi::Error;

namespace {

constexpr const char *kFirstLine = "DDS saved states, version 1";

// The shortest text that reads back as the same double.
std::string Number(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string Numbers(const std::vector<double> &values) {
    std::string text;
    for (const double value : values) text += (text.empty() ? "" : ",") + Number(value);
    return text;
}

const char *ModeName(FrequencyMode mode) {
    switch (mode) {
    case FrequencyMode::kFixed: return "FIXED";
    case FrequencyMode::kSweep: return "SWEEP";
    case FrequencyMode::kList: return "LIST";
    }
    return "FIXED";
}

std::optional<double> ReadDouble(const std::string &text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::vector<double>> ReadDoubles(const std::string &text, bool may_be_empty) {
    std::vector<double> values;
    if (text.empty()) return may_be_empty ? std::optional(values) : std::nullopt;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::optional<double> value = ReadDouble(text.substr(from, comma - from));
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (values.size() > kMostListPoints) return std::nullopt;
    return values;
}

// One state's lines, in this order, each a name, a blank and its value; each reader gives false
// for a value that does not read.
struct Field {
    const char *name;
    std::function<std::string(const SavedState &state)> write;
    std::function<bool(SavedState &state, const std::string &value)> read;
};

template <typename Member>
Field NumberField(const char *name, Member member) {
    return {name, [member](const SavedState &s) { return Number(member(s)); },
            [member](SavedState &s, const std::string &value) {
                const std::optional<double> number = ReadDouble(value);
                if (number) member(s) = *number;
                return number.has_value();
            }};
}

template <typename Member>
Field ListField(const char *name, Member member, bool may_be_empty) {
    return {name, [member](const SavedState &s) { return Numbers(member(s)); },
            [member, may_be_empty](SavedState &s, const std::string &value) {
                std::optional<std::vector<double>> numbers = ReadDoubles(value, may_be_empty);
                if (numbers) member(s) = std::move(*numbers);
                return numbers.has_value();
            }};
}

const std::vector<Field> &Fields() {
    static const std::vector<Field> fields = {
        NumberField("frequency", [](auto &s) -> auto & { return s.frequency_khz; }),
        {"output", [](const SavedState &s) { return std::string(s.output_on ? "1" : "0"); },
         [](SavedState &s, const std::string &value) {
             s.output_on = value == "1";
             return value == "0" || value == "1";
         }},
        NumberField("phase", [](auto &s) -> auto & { return s.phase_degrees; }),
        {"mode", [](const SavedState &s) { return std::string(ModeName(s.settings.mode)); },
         [](SavedState &s, const std::string &value) {
             for (const FrequencyMode mode : {FrequencyMode::kFixed, FrequencyMode::kSweep, FrequencyMode::kList}) {
                 if (value == ModeName(mode)) {
                     s.settings.mode = mode;
                     return true;
                 }
             }
             return false;
         }},
        NumberField("start", [](auto &s) -> auto & { return s.settings.sweep.start_khz; }),
        NumberField("stop", [](auto &s) -> auto & { return s.settings.sweep.stop_khz; }),
        {"points", [](const SavedState &s) { return std::to_string(s.settings.sweep.points); },
         [](SavedState &s, const std::string &value) {
             std::uint64_t points = 0;
             const auto result = std::from_chars(value.data(), value.data() + value.size(), points);
             if (result.ec != std::errc() || result.ptr != value.data() + value.size()) return false;
             if (points < 2 || points > kMostSweepPoints) return false;
             s.settings.sweep.points = points;
             return true;
         }},
        NumberField("dwell", [](auto &s) -> auto & { return s.settings.sweep.dwell_seconds; }),
        {"spacing", [](const SavedState &s) { return std::string(s.settings.sweep.spacing == steps::Spacing::kLinear ? "LIN" : "LOG"); },
         [](SavedState &s, const std::string &value) {
             s.settings.sweep.spacing = value == "LOG" ? steps::Spacing::kLogarithmic : steps::Spacing::kLinear;
             return value == "LIN" || value == "LOG";
         }},
        ListField("list", [](auto &s) -> auto & { return s.settings.list_khz; }, false),
        ListField("list-dwell", [](auto &s) -> auto & { return s.settings.list_dwell_seconds; }, false),
        ListField("list-phase", [](auto &s) -> auto & { return s.settings.list_phase_degrees; }, true),
    };
    return fields;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

NotSavedStates Corrupt(std::size_t line, const std::string &reason) {
    return {false, "line " + std::to_string(line + 1) + ": " + reason};
}

}  // namespace

std::string SavedStatesText(const SavedStateSlots &slots) {
    std::string text = std::string(kFirstLine) + "\n";
    for (int slot = 0; slot < kSavedStateCount; ++slot) {
        const std::optional<SavedState> &state = slots[static_cast<std::size_t>(slot)];
        if (!state) continue;
        text += "state " + std::to_string(slot) + "\n";
        for (const Field &field : Fields()) text += std::string(field.name) + " " + field.write(*state) + "\n";
        text += "end\n";
    }
    return text;
}

std::variant<SavedStateSlots, NotSavedStates> ReadSavedStates(const std::string &text) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || lines[0] != kFirstLine) {
        return NotSavedStates{true, "its first line is not \"" + std::string(kFirstLine) + "\""};
    }
    SavedStateSlots slots;
    std::size_t at = 1;
    while (at < lines.size()) {
        const std::string &head = lines[at];
        const std::string prefix = "state ";
        if (head.size() != prefix.size() + 1 || head.compare(0, prefix.size(), prefix) != 0 || head.back() < '0' ||
            head.back() > '9') {
            return Corrupt(at, "\"state N\" (N from 0 to 9) was expected");
        }
        const auto slot = static_cast<std::size_t>(head.back() - '0');
        if (slots[slot]) return Corrupt(at, "state " + std::to_string(slot) + " is there twice");
        SavedState state;
        ++at;
        for (const Field &field : Fields()) {
            const std::string name = std::string(field.name) + " ";
            if (at >= lines.size() || lines[at].compare(0, name.size(), name) != 0) {
                return Corrupt(at, "\"" + std::string(field.name) + "\" was expected");
            }
            if (!field.read(state, lines[at].substr(name.size()))) {
                return Corrupt(at, "the " + std::string(field.name) + " does not read");
            }
            ++at;
        }
        if (at >= lines.size() || lines[at] != "end") return Corrupt(at, "\"end\" was expected");
        ++at;
        slots[slot] = std::move(state);
    }
    return slots;
}

SavedStateFile::SavedStateFile(std::filesystem::path path) : path_(std::move(path)) {}

std::variant<SavedStateSlots, StateRefusal> SavedStateFile::Slots(bool missing_is_empty) const {
    const std::string shown = PathText(path_);
    if (path_.empty()) return StateRefusal{Error::kMassStorage, "no folder for saved states: neither XDG_STATE_HOME nor HOME is set"};
    const auto read = ReadWholeFile(path_);
    if (std::holds_alternative<FileMissing>(read)) {
        if (missing_is_empty) return SavedStateSlots{};
        return StateRefusal{Error::kFileNameNotFound, "no state saved yet: " + shown + " is missing"};
    }
    if (const auto *failure = std::get_if<FileFailure>(&read)) {
        return StateRefusal{Error::kMassStorage, shown + " cannot be read: " + failure->reason};
    }
    const std::string &text = std::get<std::string>(read);
    const std::string clear = "; remove it to save states afresh";
    if (text.empty()) return StateRefusal{Error::kMassStorage, shown + " is empty" + clear};
    auto slots = ReadSavedStates(text);
    if (const auto *wrong = std::get_if<NotSavedStates>(&slots)) {
        return StateRefusal{Error::kMassStorage, shown + (wrong->foreign ? " is not a file of saved states (" : " is corrupt (") +
                                                     wrong->reason + ")" + clear};
    }
    return std::get<SavedStateSlots>(std::move(slots));
}

std::variant<SavedState, StateRefusal> SavedStateFile::Recall(int slot) const {
    auto slots = Slots(false);
    if (auto *refusal = std::get_if<StateRefusal>(&slots)) return std::move(*refusal);
    const std::optional<SavedState> &state = std::get<SavedStateSlots>(slots)[static_cast<std::size_t>(slot)];
    if (!state) return StateRefusal{Error::kIllegalParameterValue, "state " + std::to_string(slot) + " was never saved"};
    return *state;
}

std::optional<StateRefusal> SavedStateFile::Save(int slot, const SavedState &state) {
    auto slots = Slots(true);
    if (auto *refusal = std::get_if<StateRefusal>(&slots)) return std::move(*refusal);
    SavedStateSlots &kept = std::get<SavedStateSlots>(slots);
    kept[static_cast<std::size_t>(slot)] = state;
    if (const std::optional<std::string> failure = WriteWholeFile(path_, SavedStatesText(kept))) {
        return StateRefusal{Error::kMassStorage, PathText(path_) + ": " + *failure};
    }
    return std::nullopt;
}

}  // namespace instrument
