// The serving of a LineServer, the same on every system: the lines of each connection, their order
// among all connections, the limits on what waits, and the answers. The system's own part, its
// sockets and its wait, is `Sockets` (line_server_posix.cpp, line_server_windows.cpp):
//   Socket                       the system's socket
//   Socket Accept(Socket listener)  the next connection that waits, kNoSocket when none
//   bool Prepare(Socket)         non-blocking and without delay for small answers; false when not
//   long Read(Socket, char *, std::size_t)         bytes read; 0 at the end or on a failure, -1 when none wait
//   long Write(Socket, const char *, std::size_t)  bytes sent; 0 on a failure, -1 when none can go now
//   void Close(Socket)
//   void CloseAtEnd(Socket)      reads what the client sent last and closes in the ordinary way
//   bool Wait(std::vector<Watched<Socket>> &, bool at_once)
//                                waits for the listener (first) and the connections, not at all when
//                                `at_once`; false when serving is to end (a termination signal)
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interruption.h"
#include "line_server.h"

namespace ddsctl::serving {

// A client is read no further while this many of its lines wait or this many bytes of its
// answers are unsent; what it sends meanwhile waits in the system's buffers.
constexpr std::size_t kMostWaitingLines = 64;
constexpr std::size_t kMostUnsentBytes = 1024 * 1024;
constexpr std::size_t kReadPiece = 16 * 1024;

template <typename Socket>
struct Watched {
    Socket socket;
    bool read = false;       // asked for
    bool write = false;      // asked for
    bool readable = false;   // told by the wait, also for the end of the stream or a failure
    bool writable = false;   // told by the wait
};

template <typename Sockets>
class Loop {
public:
    using Socket = typename Sockets::Socket;

    Loop(Sockets &sockets, Socket listener, LineHandler &handler)
        : sockets_(sockets), listener_(listener), handler_(handler) {}

    // The end of serving: each connection is closed in the ordinary way, so that the client sees
    // the end of the stream rather than a reset.
    ~Loop() {
        for (auto &[client, connection] : connections_) {
            sockets_.CloseAtEnd(connection.socket);
            handler_.Disconnected(client);
        }
    }

    void Run() {
        while (TerminationSignal() == 0) {
            std::vector<Watched<Socket>> watched;
            std::vector<LineHandler::Client> clients;
            watched.push_back({listener_, true, false});
            for (auto &[client, connection] : connections_) {
                const bool read = !connection.read_ended && connection.waiting_lines < kMostWaitingLines &&
                                  connection.unsent.size() < kMostUnsentBytes;
                watched.push_back({connection.socket, read, !connection.unsent.empty()});
                clients.push_back(client);
            }
            // Lines that wait are run without waiting for more input.
            if (!sockets_.Wait(watched, !waiting_.empty())) return;
            if (watched[0].readable) Accept();
            for (std::size_t k = 0; k < clients.size(); ++k) {
                const Watched<Socket> &told = watched[k + 1];
                auto found = connections_.find(clients[k]);
                if (found == connections_.end()) continue;
                if (told.writable) Send(found->second);
                if (told.readable) Receive(clients[k], found->second);
            }
            RunOneLine();
            DropEndedConnections();
        }
    }

private:
    struct Connection {
        Socket socket;
        std::string partial;      // the start of a line not yet ended
        bool skipping = false;    // dropping a line that was too long, up to its end
        bool read_ended = false;  // the client has closed its side, or failed
        std::string unsent;
        std::size_t waiting_lines = 0;
    };

    struct WaitingLine {
        LineHandler::Client client;
        std::string text;
        bool too_long = false;
    };

    void Accept() {
        for (;;) {
            const Socket socket = sockets_.Accept(listener_);
            if (socket == Sockets::kNoSocket) return;
            if (connections_.size() >= LineServer::kMostClients || !sockets_.Prepare(socket)) {
                sockets_.Close(socket);
                continue;
            }
            const LineHandler::Client client = next_client_++;
            Connection &connection = connections_[client];
            connection.socket = socket;
            handler_.Connected(client);
            // What came with the connection is read at once, so that it keeps its place among the
            // lines of the others.
            Receive(client, connection);
        }
    }

    void Receive(LineHandler::Client client, Connection &connection) {
        char piece[kReadPiece];
        const long got = sockets_.Read(connection.socket, piece, sizeof piece);
        if (got < 0) return;
        if (got == 0) {
            // A line cut short by the closing is dropped; the complete ones still run.
            connection.read_ended = true;
            connection.partial.clear();
            return;
        }
        std::string_view data(piece, static_cast<std::size_t>(got));
        while (!data.empty()) {
            const std::size_t end = data.find('\n');
            const std::string_view part = data.substr(0, end);
            if (!connection.skipping) connection.partial.append(part);
            if (!connection.skipping && connection.partial.size() > LineServer::kLongestLine) {
                connection.partial.clear();
                connection.skipping = true;
                Queue(connection, {client, {}, true});
            }
            if (end == std::string_view::npos) break;
            data.remove_prefix(end + 1);
            if (connection.skipping) {
                connection.skipping = false;
                continue;
            }
            std::string line = std::move(connection.partial);
            connection.partial.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Queue(connection, {client, std::move(line), false});
        }
    }

    void Queue(Connection &connection, WaitingLine line) {
        ++connection.waiting_lines;
        waiting_.push_back(std::move(line));
    }

    void RunOneLine() {
        if (waiting_.empty()) return;
        const WaitingLine line = std::move(waiting_.front());
        waiting_.pop_front();
        auto found = connections_.find(line.client);
        if (found != connections_.end()) --found->second.waiting_lines;
        if (line.too_long) {
            handler_.LineTooLong(line.client);
            return;
        }
        const std::optional<std::string> answer = handler_.Line(line.client, line.text);
        if (!answer || found == connections_.end()) return;
        found->second.unsent += *answer + "\n";
        Send(found->second);
    }

    void Send(Connection &connection) {
        while (!connection.unsent.empty()) {
            const long sent = sockets_.Write(connection.socket, connection.unsent.data(), connection.unsent.size());
            if (sent < 0) return;
            if (sent == 0) {
                // The client is gone: what it still had to read is dropped.
                connection.unsent.clear();
                connection.read_ended = true;
                return;
            }
            connection.unsent.erase(0, static_cast<std::size_t>(sent));
        }
    }

    // A connection ends once the client has closed its side, its lines have run and its
    // answers have gone out (or cannot).
    void DropEndedConnections() {
        for (auto it = connections_.begin(); it != connections_.end();) {
            Connection &connection = it->second;
            if (connection.read_ended && connection.waiting_lines == 0 && connection.unsent.empty()) {
                sockets_.Close(connection.socket);
                handler_.Disconnected(it->first);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }

    Sockets &sockets_;
    Socket listener_;
    LineHandler &handler_;
    std::map<LineHandler::Client, Connection> connections_;
    std::deque<WaitingLine> waiting_;
    LineHandler::Client next_client_ = 1;
};

}  // namespace ddsctl::serving
