// The SCPI commands the instrument takes, one row each (scpi/command.h): the header in SCPI's
// notation, the parameters, where it runs, and its handler, bound to the instrument. A new command
// is a new row of the table in command_table.cpp.
#pragma once

#include <cstdint>

#include "controller/start_up.h"
#include "instrument/instrument.h"
#include "scpi/command.h"
#include "scpi/connection.h"

namespace instrument {

inline constexpr double kDefaultKhz = control::kStartKilohertz;  // *RST and DEFault

// The instrument's commands, each handler bound to `instrument`, which must outlive the table.
scpi::CommandTable MakeCommandTable(Instrument &instrument);

// The commands of one instrument, shared by every connection to it; what waits for a connection's
// operations waits for the single sweep it started last, and a sweep of its own that failed is
// queued as -240 in its errors.
class Commands {
public:
    explicit Commands(Instrument &instrument);
    Commands(const Commands &) = delete;
    Commands &operator=(const Commands &) = delete;

    // A connection on the instrument; it reads the table, which must outlive it.
    scpi::Connection Connect() const { return scpi::Connection(table_, pending_, failure_); }
    const scpi::CommandTable &table() const { return table_; }
    const scpi::Connection::OperationPending &pending() const { return pending_; }
    const scpi::Connection::OperationFailure &failure() const { return failure_; }

private:
    scpi::CommandTable table_;
    scpi::Connection::OperationPending pending_;
    scpi::Connection::OperationFailure failure_;
};

}  // namespace instrument
