// The SCPI commands the instrument takes, one row each: the header in SCPI's notation
// (header.h), the parameters (parameter.h), where it runs, and its handler. A new command is a
// new row of the table in command_table.cpp; a connection (connection.h) finds the row, reads the
// parameters the row names and hands their values to the handler.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "error_queue.h"
#include "header.h"
#include "instrument.h"
#include "parameter.h"

namespace scpi {

// What a handler works on: the shared instrument and the connection's own errors and status,
// with the number of the single sweep it started last (0: none), which *OPC? waits for.
struct Context {
    Instrument &instrument;
    ErrorQueue &errors;
    std::uint64_t &own_sweep;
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
// words); or at once when the single sweep that the connection started is over (what waits for
// the connection's operations to be complete). Either way a connection's next command runs once
// its last one is over.
enum class Runs { kAtOnce, kInTurn, kAfterOwnSweep };

using Handler = std::function<Reply(Context &context, const Values &values)>;

struct Command {
    Command(const char *notation, std::vector<Parameter> parameters, Runs runs, Handler handler);

    HeaderPattern header;
    std::vector<Parameter> parameters;
    Runs runs;
    Handler handler;
};

const std::vector<Command> &CommandTable();

// The command whose header the sent mnemonics are (upper case, with their suffixes), or the
// error: -113 for none, -114 for one that has no such numeric suffix.
struct Found {
    const Command *command = nullptr;
    Error error = Error::kUndefinedHeader;
};
Found FindCommand(const std::vector<std::string> &nodes, bool common, bool query);

inline constexpr double kDefaultKhz = 100;  // *RST and DEFault: the start-up frequency
inline constexpr const char *kScpiVersion = "1999.0";

}  // namespace scpi
