// A server of text lines over TCP: several clients at once, each line a request that may have an
// answer. One thread polls every connection and hands each complete line to the handler in the
// order the lines arrived, one at a time, so that whatever the handler drives sees them in that
// order. A slow or flooding client holds up only itself: reading stops while it has many lines
// waiting or many answers unread, and a line longer than kLongestLine is dropped and told.
// Lines end in LF; a CR before it is taken off; each answer is sent with an LF.
// The serving is the same on every system (line_server_loop.h); the sockets are the system's own
// (line_server_posix.cpp, line_server_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ddsctl {

class LineHandler {
public:
    virtual ~LineHandler() = default;
    using Client = std::uint64_t;  // never used twice
    virtual void Connected(Client client) = 0;
    // The answer to send back, if any. Also called for the complete lines of a client that has
    // gone, whose answers are dropped.
    virtual std::optional<std::string> Line(Client client, std::string_view line) = 0;
    // A line of the client's was longer than kLongestLine and was dropped up to its end.
    virtual void LineTooLong(Client client) = 0;
    // After its last line.
    virtual void Disconnected(Client client) = 0;
};

struct ListenAddress {
    std::string host;  // "127.0.0.1", "::1", a name
    std::string port;  // digits
};

// "127.0.0.1:5025", "[::1]:5025", "localhost:0"; empty when the text is not HOST:PORT.
std::optional<ListenAddress> ReadListenAddress(const std::string &text);

class LineServer {
public:
    static constexpr std::size_t kLongestLine = 64 * 1024;
    static constexpr std::size_t kMostClients = 16;

    // Listens on the address; false with `failure` set when it cannot. `bound` is then the address
    // as it is bound ("127.0.0.1:5025", the port the system chose for 0), and `loopback` whether
    // only this machine can reach it.
    bool Listen(const ListenAddress &address, std::string &failure);
    const std::string &bound() const { return bound_; }
    bool loopback() const { return loopback_; }

    // Serves until a termination signal comes (interruption.h); then closes every connection and
    // the listening socket.
    void Serve(LineHandler &handler);

    ~LineServer();

private:
    std::intptr_t listener_ = -1;  // the system's socket: a descriptor, or a Winsock SOCKET
    std::string bound_;
    bool loopback_ = true;
};

}  // namespace ddsctl
