// A server of text lines over TCP: several clients at once, each line a request that may have an
// answer. One thread polls every connection and takes the clients' lines in turn, one line of each
// client at a time, so that no client's queue holds up another's; a client's own lines run in
// their order, each once the one before it is over. The handler answers a line at once, or lets
// it go on elsewhere (where the port's work is done) and gives its answer later, waking the
// server; the server meanwhile goes on with the other clients. A slow or flooding client holds up
// only itself: it is read only while it has room for more lines and its answers are being read,
// and a line longer than kLongestLine is dropped and told.
// Lines end in LF; a CR before it is taken off; each answer is sent with an LF.
// The listening and the serving are the same on every system (text_server.cpp,
// text_server_loop.h); the sockets are the system's own (text_server_posix.cpp,
// text_server_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/listen_address.h"

struct addrinfo;

namespace net {

class TextHandler {
public:
    virtual ~TextHandler() = default;
    using Client = std::uint64_t;  // never used twice
    virtual void Connected(Client client) = 0;

    // What became of a line: over, with the answer to send back if any; or going on elsewhere
    // (`later`), its answer to come from TakeFinished. The client's next line waits until then.
    struct Outcome {
        bool later = false;
        std::optional<std::string> answer;
    };
    // Also called for the complete lines of a client that has gone, whose answers are dropped.
    virtual Outcome Line(Client client, std::string_view line) = 0;

    // The lines that went on elsewhere and are over now, with their answers. Called on the
    // serving thread once the handler has called TextServer::Wake.
    struct Finished {
        Client client;
        std::optional<std::string> answer;
    };
    virtual std::vector<Finished> TakeFinished() = 0;

    // A line of the client's was longer than kLongestLine and was dropped up to its end.
    virtual void LineTooLong(Client client) = 0;
    // After its last line, or when serving ends (then also with a line still going on).
    virtual void Disconnected(Client client) = 0;
};

class TextServer {
public:
    static constexpr std::size_t kLongestLine = 64 * 1024;
    static constexpr std::size_t kMostClients = 16;

    // Listens on the address; false with `failure` set when it cannot. `bound` is then the address
    // as it is bound ("127.0.0.1:5025", the port the system chose for 0), and `loopback` whether
    // only this machine can reach it.
    bool Listen(const ListenAddress &address, std::string &failure);
    const std::string &bound() const { return bound_; }
    // After a failed Listen: whether another socket holds the address.
    bool address_in_use() const { return address_in_use_; }
    bool loopback() const { return loopback_; }

    // Serves until a termination signal comes (interruption.h); then closes every connection and
    // the listening socket.
    void Serve(TextHandler &handler);

    // Has the serving thread ask the handler for its finished lines; from any thread, once
    // listening.
    void Wake();

    ~TextServer();

private:
    // The system's own (text_server_posix.cpp, text_server_windows.cpp): the sockets started,
    // once (Winsock; nothing on POSIX); getaddrinfo's failure in words; a socket bound to `at`,
    // listening and non-blocking, or -1 with `failure` and address_in_use_ set when it cannot be;
    // the waker.
    static bool StartSockets(std::string &failure);
    static std::string LookUpFailure(int code);
    std::intptr_t OpenListener(const addrinfo &at, std::string &failure);
    bool MakeWaker(std::string &failure);

    std::intptr_t listener_ = -1;  // the system's socket: a descriptor, or a Winsock SOCKET
    std::intptr_t waker_ = -1;     // readable once Wake was called
    std::string bound_;
    bool loopback_ = true;
    bool address_in_use_ = false;
};

}  // namespace net
