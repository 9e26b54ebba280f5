#include "scpi/connection.h"

#include <chrono>
#include <thread>

namespace scpi {

std::optional<std::string> Connection::Execute(std::string_view line) {
    Begin(line);
    while (Advance()) {
        if (WaitsForOperation()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RunInTurn();
    }
    return TakeAnswer();
}

void Connection::Begin(std::string_view line) {
    units_ = ReadMessage(line);
    // Each message starts from the root: only a ";" within one carries the path on.
    path_.clear();
    next_unit_ = 0;
    held_ = nullptr;
    answers_.clear();
    answered_ = false;
}

bool Connection::Advance() {
    for (;;) {
        if (held_ != nullptr) {
            if (held_->runs == Runs::kInTurn || operation_pending_(own_operation_)) return true;
            NoteOperationFailure();
            const Command *command = held_;
            held_ = nullptr;
            Run(*command, held_values_);
            continue;
        }
        if (next_unit_ == units_.size()) return false;
        NoteOperationFailure();
        Values values;
        const Command *command = Prepare(units_[next_unit_++], values);
        if (command == nullptr) continue;
        if (command->runs == Runs::kAtOnce) {
            Run(*command, values);
            continue;
        }
        held_ = command;
        held_values_ = std::move(values);
    }
}

void Connection::RunInTurn() {
    if (held_ == nullptr || held_->runs != Runs::kInTurn) return;
    const Command *command = held_;
    held_ = nullptr;
    Run(*command, held_values_);
}

void Connection::NoteOperationFailure() {
    if (own_operation_ == 0 || own_operation_ == told_operation_ || !operation_failure_) return;
    if (operation_pending_(own_operation_) || !operation_failure_(own_operation_)) return;
    told_operation_ = own_operation_;
    errors_.Push(Error::kHardware);
}

void Connection::Run(const Command &command, const Values &values) {
    Context context{errors_, own_operation_};
    Apply(command.handler(context, values));
}

std::optional<std::string> Connection::TakeAnswer() {
    if (!answered_) return std::nullopt;
    answered_ = false;
    return std::move(answers_);
}

void Connection::Apply(const Reply &reply) {
    if (reply.error != Error::kNone) errors_.Push(reply.error, reply.detail);
    if (!reply.answer) return;
    if (answered_) answers_ += ";";
    answers_ += *reply.answer;
    answered_ = true;
}

const Command *Connection::Prepare(const Unit &unit, Values &values) {
    if (unit.error != Error::kNone) {
        errors_.Push(unit.error);
        return nullptr;
    }
    Found found;
    if (unit.common) {
        // A common command leaves the header path as it was.
        found = table_.Find(unit.nodes, true, unit.query);
    } else {
        // A header after ";" starts from the path of the one before it, or else from the root.
        std::vector<std::string> nodes;
        if (!unit.from_root && !path_.empty()) {
            nodes = path_;
            nodes.insert(nodes.end(), unit.nodes.begin(), unit.nodes.end());
            found = table_.Find(nodes, false, unit.query);
        }
        if (found.command == nullptr) {
            const Found from_root = table_.Find(unit.nodes, false, unit.query);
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
