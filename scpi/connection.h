// One connection's SCPI commands, the rows of the command table it is handed (command.h), which
// every connection to one instrument shares: each connection has its own error queue, event status
// and header path.
//
// A line runs unit by unit. A server runs the units that run at once on its own thread and hands
// each unit that runs in turn with the port's work to where that work is done (Advance, then
// RunInTurn there), so that what needs no port is answered while words go out, and holds back a
// unit that waits for the connection's operation until it is over; Execute runs a whole line on the
// calling thread, waiting there for the operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scpi/command.h"
#include "scpi/error_queue.h"
#include "scpi/message.h"

namespace scpi {

class Connection {
public:
    // Whether the operation of that number (never 0) still goes on: what waits for the
    // connection's operations waits until it does not.
    using OperationPending = std::function<bool(std::uint64_t operation)>;
    // Whether the operation of that number, over, failed: true once, for the one connection that
    // started it, which queues -240 for it before its next unit runs.
    using OperationFailure = std::function<bool(std::uint64_t operation)>;
    Connection(const CommandTable &table, OperationPending operation_pending,
               OperationFailure operation_failure = {})
        : table_(table), operation_pending_(std::move(operation_pending)),
          operation_failure_(std::move(operation_failure)) {}

    // Runs the commands of one line in order; the answers of its queries, joined by ";", without
    // the line end. Empty when the line asked nothing (or its queries failed).
    std::optional<std::string> Execute(std::string_view line);

    // A line run in steps: Begin reads its units; Advance runs those that run at once up to the
    // first that runs in turn or waits for the connection's operation, and tells whether one waits:
    // RunInTurn runs one that runs in turn, and one that waits for the operation runs once Advance
    // is called after the operation is over; then Advance goes on. Once Advance gives false the line is over and
    // TakeAnswer gives its answers.
    void Begin(std::string_view line);
    bool Advance();
    bool WaitsForOperation() const { return held_ != nullptr && held_->runs == Runs::kAfterOwnOperation; }
    void RunInTurn();
    std::optional<std::string> TakeAnswer();

    // An error that the connection caused outside a command, a line too long to hold.
    void Push(Error error) { errors_.Push(error); }

    const ErrorQueue &errors() const { return errors_; }

private:
    // The row of a unit and the values of its parameters; nothing when it is refused (queued).
    const Command *Prepare(const Unit &unit, Values &values);
    void Apply(const Reply &reply);
    void Run(const Command &command, const Values &values);
    // Queues -240 once for the connection's own operation when it is over and failed.
    void NoteOperationFailure();

    const CommandTable &table_;
    OperationPending operation_pending_;
    OperationFailure operation_failure_;
    ErrorQueue errors_;
    std::vector<std::string> path_;  // the header path that a following ";" command starts from

    std::vector<Unit> units_;        // the line in progress
    std::size_t next_unit_ = 0;
    const Command *held_ = nullptr;  // the unit that waits to run in turn or for the operation, with its values
    Values held_values_;
    std::uint64_t own_operation_ = 0;  // the operation this connection started last
    std::uint64_t told_operation_ = 0;  // the last whose failure was queued
    std::string answers_;
    bool answered_ = false;
};

}  // namespace scpi
