// The SCPI commands the instrument takes, one row each (scpi/command.h): the header in SCPI's
// notation, the parameters, where it runs, and its handler, bound to the instrument. A new command
// is a new row of the table in command_table.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "controller/start_up.h"
#include "instrument/instrument.h"
#include "instrument/response_run.h"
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
    // With `response_run`, also the commands of an oscilloscope's frequency-response run
    // (response_run.h).
    explicit Commands(Instrument &instrument, bool response_run = false);
    Commands(const Commands &) = delete;
    Commands &operator=(const Commands &) = delete;

    // A connection on the instrument; it reads the table, which must outlive it.
    scpi::Connection Connect() const { return scpi::Connection(table_, pending_, failure_); }

private:
    std::unique_ptr<response_run::Wave> wave_;  // before the table, whose rows it serves
    scpi::CommandTable table_;
    scpi::Connection::OperationPending pending_;
    scpi::Connection::OperationFailure failure_;
};

}  // namespace instrument
