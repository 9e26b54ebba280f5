#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "interruption.h"
#include "line_server.h"

namespace ddsctl {

namespace {

// A client is read no further while this many of its lines wait or this many bytes of its
// answers are unsent; what it sends meanwhile waits in the system's buffers.
constexpr std::size_t kMostWaitingLines = 64;
constexpr std::size_t kMostUnsentBytes = 1024 * 1024;
constexpr std::size_t kReadPiece = 16 * 1024;

struct Connection {
    int fd = -1;
    std::string partial;     // the start of a line not yet ended
    bool skipping = false;   // dropping a line that was too long, up to its end
    bool read_ended = false;  // the client has closed its side, or failed
    std::string unsent;
    std::size_t waiting_lines = 0;
};

struct WaitingLine {
    LineHandler::Client client;
    std::string text;
    bool too_long = false;
};

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool IsLoopback(const sockaddr_storage &address) {
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
    }
    return false;
}

std::string AddressText(const sockaddr_storage &address, socklen_t length) {
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return "?";
    }
    const std::string h = host;
    return (h.find(':') != std::string::npos ? "[" + h + "]" : h) + ":" + port;
}

class Loop {
public:
    Loop(int listener, LineHandler &handler) : listener_(listener), handler_(handler) {}

    // The end of serving: each connection is closed in the ordinary way, what its client sent
    // last read and dropped first, so that the client sees the end of the stream rather than a reset.
    ~Loop() {
        for (auto &[client, connection] : connections_) {
            char piece[kReadPiece];
            for (int k = 0; k < 64 && recv(connection.fd, piece, sizeof piece, 0) > 0; ++k) {
            }
            shutdown(connection.fd, SHUT_RDWR);
            close(connection.fd);
            handler_.Disconnected(client);
        }
    }

    void Run() {
        while (TerminationSignal() == 0) {
            std::vector<pollfd> watched;
            std::vector<LineHandler::Client> clients;
            watched.push_back({TerminationSignalDescriptor(), POLLIN, 0});
            watched.push_back({listener_, POLLIN, 0});
            for (auto &[client, connection] : connections_) {
                short events = 0;
                if (!connection.read_ended && connection.waiting_lines < kMostWaitingLines &&
                    connection.unsent.size() < kMostUnsentBytes) {
                    events |= POLLIN;
                }
                if (!connection.unsent.empty()) events |= POLLOUT;
                watched.push_back({connection.fd, events, 0});
                clients.push_back(client);
            }
            // Lines that wait are run without waiting for more input.
            const int ready = poll(watched.data(), watched.size(), waiting_.empty() ? -1 : 0);
            if (ready < 0 && errno != EINTR) return;
            if (ready > 0) {
                if (watched[0].revents != 0 && TerminationSignal() != 0) return;
                if (watched[1].revents != 0) Accept();
                for (std::size_t k = 0; k < clients.size(); ++k) {
                    const short revents = watched[k + 2].revents;
                    auto found = connections_.find(clients[k]);
                    if (revents == 0 || found == connections_.end()) continue;
                    if (revents & POLLOUT) Send(found->second);
                    if (revents & (POLLIN | POLLHUP | POLLERR)) Receive(clients[k], found->second);
                }
            }
            RunOneLine();
            DropEndedConnections();
        }
    }

private:
    void Accept() {
        for (;;) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            if (connections_.size() >= LineServer::kMostClients || !SetNonBlocking(fd)) {
                close(fd);
                continue;
            }
            const int on = 1;
            // Answers go out at once: a client waits for each before it asks again.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            const LineHandler::Client client = next_client_++;
            Connection &connection = connections_[client];
            connection.fd = fd;
            handler_.Connected(client);
            // What came with the connection is read at once, so that it keeps its place among the
            // lines of the others.
            Receive(client, connection);
        }
    }

    void Receive(LineHandler::Client client, Connection &connection) {
        char piece[kReadPiece];
        const ssize_t got = recv(connection.fd, piece, sizeof piece, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (got <= 0) {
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
                Queue(client, connection, {client, {}, true});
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
            Queue(client, connection, {client, std::move(line), false});
        }
    }

    void Queue(LineHandler::Client, Connection &connection, WaitingLine line) {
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
            const ssize_t sent = send(connection.fd, connection.unsent.data(), connection.unsent.size(), MSG_NOSIGNAL);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) {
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
                close(connection.fd);
                handler_.Disconnected(it->first);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }

    int listener_;
    LineHandler &handler_;
    std::map<LineHandler::Client, Connection> connections_;
    std::deque<WaitingLine> waiting_;
    LineHandler::Client next_client_ = 1;
};

}  // namespace

bool LineServer::Listen(const ListenAddress &address, std::string &failure) {
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int looked_up = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
    if (looked_up != 0) {
        failure = gai_strerror(looked_up);
        return false;
    }
    failure = "no address";
    for (const addrinfo *at = found; at != nullptr; at = at->ai_next) {
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) {
            failure = std::strerror(errno);
            continue;
        }
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, at->ai_addr, at->ai_addrlen) != 0 || listen(fd, 16) != 0 || !SetNonBlocking(fd)) {
            failure = std::strerror(errno);
            close(fd);
            continue;
        }
        sockaddr_storage bound {};
        socklen_t length = sizeof bound;
        getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length);
        bound_ = AddressText(bound, length);
        loopback_ = IsLoopback(bound);
        listener_ = fd;
        break;
    }
    freeaddrinfo(found);
    return listener_ >= 0;
}

void LineServer::Serve(LineHandler &handler) {
    if (listener_ < 0) return;
    {
        Loop loop(listener_, handler);
        loop.Run();
    }
    close(listener_);
    listener_ = -1;
}

LineServer::~LineServer() {
    if (listener_ >= 0) close(listener_);
}

}  // namespace ddsctl
