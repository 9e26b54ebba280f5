// The SCPI server's connections (a net::TextHandler): a scpi::Connection for each client, all on the
// one instrument's commands. A line's units that run at once (command_table.h) run on the serving thread as
// they come; a unit that runs in turn goes to the port's worker, and the rest of its line goes on
// once it is over, so that every other client is answered meanwhile and its port work waits at
// most for the job in progress. A unit that waits for the sweep its client started (*OPC? after INIT) waits here,
// and its line goes on once the sweep is over.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "instrument/command_table.h"
#include "net/text_server.h"
#include "instrument/port_worker.h"

namespace instrument {

class ScpiConnections final : public net::TextHandler {
public:
    // `wake` tells the serving thread that a unit is over (net::TextServer::Wake). The worker must be
    // stopped before the connections are destroyed: its jobs run on them.
    ScpiConnections(const Commands &commands, PortWorker &worker, std::function<void()> wake);

    void Connected(Client client) override;
    Outcome Line(Client client, std::string_view line) override;
    std::vector<Finished> TakeFinished() override;
    void LineTooLong(Client client) override;
    void Disconnected(Client client) override;

    // How many errors the client's queue holds, for a status byte; 0 while a unit of its is with the
    // worker.
    std::size_t QueuedErrors(Client client) const;

private:
    // Runs the connection's line on until it is over or a unit has gone to the worker.
    Outcome Continue(Client client, scpi::Connection &connection);

    const Commands &commands_;
    PortWorker &worker_;
    std::function<void()> wake_;
    std::map<Client, std::unique_ptr<scpi::Connection>> connections_;
    std::set<Client> at_worker_;  // a unit of theirs is with the worker
    std::set<Client> gone_;       // disconnected while one was
    std::set<Client> waiting_for_sweep_;

    std::mutex mutex_;
    std::vector<Client> over_;  // their units at the worker are over; under mutex_
};

}  // namespace instrument
