#include "instrument/scpi_connections.h"

#include <utility>

namespace instrument {

ScpiConnections::ScpiConnections(const Commands &commands, PortWorker &worker, std::function<void()> wake)
    : commands_(commands), worker_(worker), wake_(std::move(wake)) {}

void ScpiConnections::Connected(Client client) {
    connections_.emplace(client, std::make_unique<scpi::Connection>(commands_.Connect()));
}

net::TextHandler::Outcome ScpiConnections::Line(Client client, std::string_view line) {
    const auto found = connections_.find(client);
    if (found == connections_.end()) return {};
    found->second->Begin(line);
    return Continue(client, *found->second);
}

net::TextHandler::Outcome ScpiConnections::Continue(Client client, scpi::Connection &connection) {
    if (!connection.Advance()) return {false, connection.TakeAnswer()};
    if (connection.WaitsForOperation()) {
        // Looked at again each time the serving thread is woken: a sweep's end wakes it.
        waiting_for_sweep_.insert(client);
        return {true, std::nullopt};
    }
    // The connection is the worker's until its unit is over: the serving thread leaves it alone.
    at_worker_.insert(client);
    worker_.Post([this, client, &connection] {
        connection.RunInTurn();
        {
            std::lock_guard lock(mutex_);
            over_.push_back(client);
        }
        wake_();
    });
    return {true, std::nullopt};
}

std::vector<net::TextHandler::Finished> ScpiConnections::TakeFinished() {
    std::vector<Client> over;
    {
        std::lock_guard lock(mutex_);
        over.swap(over_);
    }
    std::vector<Finished> finished;
    for (const Client client : over) {
        at_worker_.erase(client);
        if (gone_.erase(client) != 0) {
            connections_.erase(client);
            continue;
        }
        const auto found = connections_.find(client);
        if (found == connections_.end()) continue;
        Outcome outcome = Continue(client, *found->second);
        if (!outcome.later) finished.push_back({client, std::move(outcome.answer)});
    }
    std::set<Client> waiting;
    waiting.swap(waiting_for_sweep_);
    for (const Client client : waiting) {
        const auto found = connections_.find(client);
        if (found == connections_.end()) continue;
        Outcome outcome = Continue(client, *found->second);
        if (!outcome.later) finished.push_back({client, std::move(outcome.answer)});
    }
    return finished;
}

void ScpiConnections::LineTooLong(Client client) {
    if (const auto found = connections_.find(client); found != connections_.end()) found->second->Push(scpi::Error::kCommand);
}

// A connection stays until its last line has run, and while the worker has a unit of it.
void ScpiConnections::Disconnected(Client client) {
    if (at_worker_.count(client) != 0) {
        gone_.insert(client);
        return;
    }
    waiting_for_sweep_.erase(client);
    connections_.erase(client);
}

}  // namespace instrument
