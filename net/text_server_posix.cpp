#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "process/interruption.h"
#include "net/text_server.h"
#include "net/text_server_loop.h"

namespace net {

namespace {

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The loop's sockets: descriptors, waited on together with the termination signal's.
struct PosixSockets {
    using Socket = int;
    static constexpr Socket kNoSocket = -1;

    static Socket Accept(Socket listener) { return accept(listener, nullptr, nullptr); }

    static bool Prepare(Socket fd) {
        if (!SetNonBlocking(fd)) return false;
        const int on = 1;
        // Answers go out at once: a client waits for each before it asks again.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }

    static long Read(Socket fd, char *into, std::size_t size) {
        const ssize_t got = recv(fd, into, size, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return -1;
        return got < 0 ? 0 : static_cast<long>(got);
    }

    static long Write(Socket fd, const char *from, std::size_t size) {
        for (;;) {
            const ssize_t sent = send(fd, from, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
            return sent < 0 ? 0 : static_cast<long>(sent);
        }
    }

    static void Close(Socket fd) { close(fd); }

    static void CloseAtEnd(Socket fd) {
        char piece[serving::kReadPiece];
        for (int k = 0; k < 64 && recv(fd, piece, sizeof piece, 0) > 0; ++k) {
        }
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }

    static void Drain(Socket waker) {
        eventfd_t count = 0;
        eventfd_read(waker, &count);
    }

    static bool Wait(std::vector<serving::Watched<Socket>> &watched, bool at_once) {
        std::vector<pollfd> polled;
        polled.push_back({process::TerminationSignalDescriptor(), POLLIN, 0});
        for (const auto &socket : watched) {
            // A socket asked for nothing is left out, or its hang-up would end every wait at once.
            const short events = static_cast<short>((socket.read ? POLLIN : 0) | (socket.write ? POLLOUT : 0));
            polled.push_back({events == 0 ? -1 : socket.socket, events, 0});
        }
        const int ready = poll(polled.data(), polled.size(), at_once ? 0 : -1);
        if (ready < 0) return errno == EINTR;
        if (polled[0].revents != 0 && process::TerminationSignal() != 0) return false;
        for (std::size_t k = 0; k < watched.size(); ++k) {
            const short revents = polled[k + 1].revents;
            // The listener is read on whatever it tells.
            watched[k].readable = k == 0 ? revents != 0 : (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            watched[k].writable = (revents & POLLOUT) != 0;
        }
        return true;
    }
};

}  // namespace

bool TextServer::MakeWaker(std::string &failure) {
    if (waker_ >= 0) return true;
    waker_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (waker_ < 0) failure = std::strerror(errno);
    return waker_ >= 0;
}

void TextServer::Wake() {
    if (waker_ >= 0) eventfd_write(static_cast<int>(waker_), 1);
}

bool TextServer::StartSockets(std::string &) { return true; }

std::string TextServer::LookUpFailure(int code) { return gai_strerror(code); }

std::intptr_t TextServer::OpenListener(const addrinfo &at, std::string &failure) {
    const int fd = socket(at.ai_family, at.ai_socktype | SOCK_CLOEXEC, at.ai_protocol);
    if (fd < 0) {
        failure = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, at.ai_addr, at.ai_addrlen) != 0 || listen(fd, 16) != 0 || !SetNonBlocking(fd)) {
        address_in_use_ = errno == EADDRINUSE;
        failure = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

void TextServer::Serve(TextHandler &handler) {
    if (listener_ < 0) return;
    PosixSockets sockets;
    const int listener = static_cast<int>(listener_);
    {
        serving::Loop<PosixSockets> loop(sockets, listener, static_cast<int>(waker_), handler);
        loop.Run();
    }
    close(listener);
    listener_ = -1;
}

TextServer::~TextServer() {
    if (listener_ >= 0) close(static_cast<int>(listener_));
    if (waker_ >= 0) close(static_cast<int>(waker_));
}

}  // namespace net
