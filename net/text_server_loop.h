// The serving of a TextServer, the same on every system: the lines of each connection, the turns
// of the connections, the limits on what waits, and the answers. The system's own part, its
// sockets and its wait, is `Sockets` (text_server_posix.cpp, text_server_windows.cpp):
//   Socket                       the system's socket
//   Socket Accept(Socket listener)  the next connection that waits, kNoSocket when none
//   bool Prepare(Socket)         non-blocking and without delay for small answers; false when not
//   long Read(Socket, char *, std::size_t)         bytes read; 0 at the end or on a failure, -1 when none wait
//   long Write(Socket, const char *, std::size_t)  bytes sent; 0 on a failure, -1 when none can go now
//   void Close(Socket)
//   void CloseAtEnd(Socket)      reads what the client sent last and closes in the ordinary way
//   void Drain(Socket waker)     takes what TextServer::Wake made readable
//   bool Wait(std::vector<Watched<Socket>> &, bool at_once)
//                                waits for the listener (first), the waker (second) and the
//                                connections, not at all when `at_once`; false when serving is to
//                                end (a termination signal)
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "process/interruption.h"
#include "net/text_server.h"

namespace net::serving {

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

    Loop(Sockets &sockets, Socket listener, Socket waker, TextHandler &handler)
        : sockets_(sockets), listener_(listener), waker_(waker), handler_(handler) {}

    // The end of serving: each connection is closed in the ordinary way, so that the client sees
    // the end of the stream rather than a reset.
    ~Loop() {
        for (auto &[client, connection] : connections_) {
            sockets_.CloseAtEnd(connection.socket);
            handler_.Disconnected(client);
        }
    }

    void Run() {
        while (process::TerminationSignal() == 0) {
            std::vector<Watched<Socket>> watched;
            std::vector<TextHandler::Client> clients;
            watched.push_back({listener_, true, false});
            watched.push_back({waker_, true, false});
            bool runnable = false;
            for (auto &[client, connection] : connections_) {
                watched.push_back({connection.socket, MayRead(connection), !connection.unsent.empty()});
                clients.push_back(client);
                runnable = runnable || (!connection.busy && !connection.lines.empty());
            }
            // Lines that wait are run without waiting for more input.
            if (!sockets_.Wait(watched, runnable)) return;
            if (watched[0].readable) Accept();
            if (watched[1].readable) TakeFinished();
            for (std::size_t k = 0; k < clients.size(); ++k) {
                const Watched<Socket> &told = watched[k + 2];
                auto found = connections_.find(clients[k]);
                if (found == connections_.end()) continue;
                if (told.writable) Send(found->second);
                if (told.readable && MayRead(found->second)) Receive(found->second);
            }
            RunOneLineEach();
            DropEndedConnections();
        }
    }

private:
    struct WaitingLine {
        std::string text;
        bool too_long = false;
    };

    struct Connection {
        Socket socket;
        std::string received;     // read but not yet split into lines, for want of room
        std::string partial;      // the start of a line not yet ended
        bool skipping = false;    // dropping a line that was too long, up to its end
        bool read_ended = false;  // the client has closed its side, or failed
        std::string unsent;
        std::deque<WaitingLine> lines;
        bool busy = false;        // a line of its goes on in the handler
    };

    static bool MayRead(const Connection &connection) {
        return !connection.read_ended && connection.received.empty() &&
               connection.lines.size() < kMostWaitingLines && connection.unsent.size() < kMostUnsentBytes;
    }

    void Accept() {
        for (;;) {
            const Socket socket = sockets_.Accept(listener_);
            if (socket == Sockets::kNoSocket) return;
            if (connections_.size() >= TextServer::kMostClients || !sockets_.Prepare(socket)) {
                sockets_.Close(socket);
                continue;
            }
            const TextHandler::Client client = next_client_++;
            Connection &connection = connections_[client];
            connection.socket = socket;
            handler_.Connected(client);
            // What came with the connection is read at once.
            Receive(connection);
        }
    }

    void Receive(Connection &connection) {
        char piece[kReadPiece];
        const long got = sockets_.Read(connection.socket, piece, sizeof piece);
        if (got < 0) return;
        if (got == 0) {
            // A line cut short by the closing never runs; the complete ones still do.
            connection.read_ended = true;
            return;
        }
        connection.received.append(piece, static_cast<std::size_t>(got));
        Split(connection);
    }

    // Takes complete lines from what was received while the client has room for them.
    void Split(Connection &connection) {
        const std::string &received = connection.received;
        std::size_t at = 0;
        while (at < received.size() && connection.lines.size() < kMostWaitingLines) {
            const std::size_t end = received.find('\n', at);
            const std::size_t stop = end == std::string::npos ? received.size() : end;
            if (!connection.skipping) {
                connection.partial.append(received, at, stop - at);
                if (connection.partial.size() > TextServer::kLongestLine) {
                    connection.partial.clear();
                    connection.skipping = true;
                    connection.lines.push_back({{}, true});
                }
            }
            at = end == std::string::npos ? received.size() : end + 1;
            if (end == std::string::npos) break;
            if (connection.skipping) {
                connection.skipping = false;
                continue;
            }
            std::string line = std::move(connection.partial);
            connection.partial.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            connection.lines.push_back({std::move(line), false});
        }
        connection.received.erase(0, at);
    }

    // One line of each client whose turn it is: none of its own goes on, and one waits.
    void RunOneLineEach() {
        for (auto &[client, connection] : connections_) {
            if (connection.busy || connection.lines.empty()) continue;
            const WaitingLine line = std::move(connection.lines.front());
            connection.lines.pop_front();
            if (line.too_long) {
                handler_.LineTooLong(client);
            } else {
                TextHandler::Outcome outcome = handler_.Line(client, line.text);
                connection.busy = outcome.later;
                if (!outcome.later) Answer(connection, outcome.answer);
            }
            Split(connection);
        }
    }

    void TakeFinished() {
        sockets_.Drain(waker_);
        for (TextHandler::Finished &finished : handler_.TakeFinished()) {
            auto found = connections_.find(finished.client);
            if (found == connections_.end()) continue;
            found->second.busy = false;
            Answer(found->second, finished.answer);
        }
    }

    void Answer(Connection &connection, const std::optional<std::string> &answer) {
        if (!answer) return;
        connection.unsent += *answer + "\n";
        Send(connection);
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
            if (connection.read_ended && connection.received.empty() && connection.lines.empty() && !connection.busy &&
                connection.unsent.empty()) {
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
    Socket waker_;
    TextHandler &handler_;
    std::map<TextHandler::Client, Connection> connections_;
    TextHandler::Client next_client_ = 1;
};

}  // namespace net::serving
