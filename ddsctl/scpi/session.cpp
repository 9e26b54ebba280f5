#include "session.h"

namespace scpi {

std::optional<std::string> Session::Execute(std::string_view line) {
    Begin(line);
    while (Advance()) RunInTurn();
    return TakeAnswer();
}

void Session::Begin(std::string_view line) {
    units_ = ReadMessage(line);
    next_unit_ = 0;
    in_turn_ = nullptr;
    answers_.clear();
    answered_ = false;
}

bool Session::Advance() {
    while (in_turn_ == nullptr && next_unit_ < units_.size()) {
        Values values;
        const Command *command = Prepare(units_[next_unit_++], values);
        if (command == nullptr) continue;
        if (command->runs == Runs::kInTurn) {
            in_turn_ = command;
            in_turn_values_ = std::move(values);
            break;
        }
        Context context{instrument_, errors_};
        Apply(command->handler(context, values));
    }
    return in_turn_ != nullptr;
}

void Session::RunInTurn() {
    if (in_turn_ == nullptr) return;
    const Command *command = in_turn_;
    in_turn_ = nullptr;
    Context context{instrument_, errors_};
    Apply(command->handler(context, in_turn_values_));
}

std::optional<std::string> Session::TakeAnswer() {
    if (!answered_) return std::nullopt;
    answered_ = false;
    return std::move(answers_);
}

void Session::Apply(const Reply &reply) {
    if (reply.error != Error::kNone) errors_.Push(reply.error);
    if (!reply.answer) return;
    if (answered_) answers_ += ";";
    answers_ += *reply.answer;
    answered_ = true;
}

const Command *Session::Prepare(const Unit &unit, Values &values) {
    if (unit.error != Error::kNone) {
        errors_.Push(unit.error);
        return nullptr;
    }
    Found found;
    if (unit.common) {
        // A common command leaves the header path as it was.
        found = FindCommand(unit.nodes, true, unit.query);
    } else {
        // A header after ";" starts from the path of the one before it, or else from the root.
        std::vector<std::string> nodes;
        if (!unit.from_root && !path_.empty()) {
            nodes = path_;
            nodes.insert(nodes.end(), unit.nodes.begin(), unit.nodes.end());
            found = FindCommand(nodes, false, unit.query);
        }
        if (found.command == nullptr) {
            const Found from_root = FindCommand(unit.nodes, false, unit.query);
            if (from_root.command != nullptr || found.error != Error::kHeaderSuffixOutOfRange) {
                found = from_root;
                nodes = unit.nodes;
            }
        }
        if (found.command != nullptr) path_.assign(nodes.begin(), nodes.end() - 1);
    }
    if (found.command == nullptr) {
        errors_.Push(found.error);
        return nullptr;
    }
    std::variant<Values, Error> read = ReadParameters(found.command->parameters, unit.parameters);
    if (const Error *error = std::get_if<Error>(&read)) {
        errors_.Push(*error);
        return nullptr;
    }
    values = std::move(std::get<Values>(read));
    return found.command;
}

}  // namespace scpi
