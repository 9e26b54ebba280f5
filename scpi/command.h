// A SCPI command as a row of a command table: the header in SCPI's notation (header.h), the
// parameters (parameter.h), where it runs, and its handler. The table is the instrument's: a
// connection (connection.h) is handed it, finds the row of each header it reads, reads the
// parameters the row names and hands their values to the handler.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scpi/error_queue.h"
#include "scpi/header.h"
#include "scpi/parameter.h"

namespace scpi {

// What a handler works on beside what its table bound it to: the connection's own errors and
// status, and the number of the operation it started last (0: none), which *OPC? waits for.
struct Context {
    ErrorQueue &errors;
    std::uint64_t &own_operation;
};

// What a handler gives: an answer for a query, nothing for a command, or an error for the queue.
struct Reply {
    std::optional<std::string> answer;
    Error error = Error::kNone;
    std::string detail;  // why, where the error's own text does not say it
};
inline Reply Answer(std::string text) { return {std::move(text), Error::kNone, {}}; }
inline Reply Done() { return {}; }
inline Reply Refuse(Error error, std::string detail = {}) { return {std::nullopt, error, std::move(detail)}; }

// Where a command's handler runs in a server: at once, on what the instrument's state tells
// (queries, the connection's own registers); or in turn with every connection's port work, one
// at a time and in the order they came, where the port's work is done (anything that sends
// words); or at once when the operation that the connection started last is over (what waits for
// the connection's operations to be complete). Either way a connection's next command runs once
// its last one is over.
enum class Runs { kAtOnce, kInTurn, kAfterOwnOperation };

using Handler = std::function<Reply(Context &context, const Values &values)>;

struct Command {
    Command(const char *notation, std::vector<Parameter> parameters, Runs runs, Handler handler);

    std::string notation;  // the header as the table writes it: "[SOURce#:]FREQuency[:CW|:FIXed]"
    HeaderPattern header;
    std::vector<Parameter> parameters;
    Runs runs;
    Handler handler;
};

// The command whose header the sent mnemonics are (upper case, with their suffixes), or the
// error: -113 for none, -114 for one that has no such numeric suffix.
struct Found {
    const Command *command = nullptr;
    Error error = Error::kUndefinedHeader;
};

class CommandTable {
public:
    explicit CommandTable(std::vector<Command> commands) : commands_(std::move(commands)) {}

    Found Find(const std::vector<std::string> &nodes, bool common, bool query) const;
    const std::vector<Command> &commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

inline constexpr const char *kScpiVersion = "1999.0";

}  // namespace scpi
