// The text server's sockets on Windows: Winsock 2. The console's Ctrl-C cannot be waited on
// together with sockets, so the wait is done in short pieces and the interruption looked at
// between them: serving ends within a piece of its coming.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <vector>

#include "process/interruption.h"
#include "net/text_server.h"
#include "net/text_server_loop.h"
#include "platform/windows_text.h"

namespace net {

namespace {

constexpr INT kWaitPieceMs = 100;

std::string SocketFailure() { return platform::ErrorText(static_cast<DWORD>(WSAGetLastError())); }

// Winsock is started once, for the rest of the program; 0 or the reason it cannot be.
int StartWinsock() {
    static const int started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return started;
}

bool SetNonBlocking(SOCKET socket) {
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

// Winsock counts the bytes of a read or a send in an int.
int Size(std::size_t size) { return static_cast<int>(size < 0x40000000 ? size : 0x40000000); }

struct WinsockSockets {
    using Socket = SOCKET;
    static constexpr Socket kNoSocket = INVALID_SOCKET;

    static Socket Accept(Socket listener) { return accept(listener, nullptr, nullptr); }

    static bool Prepare(Socket socket) {
        if (!SetNonBlocking(socket)) return false;
        const BOOL on = TRUE;
        // Answers go out at once: a client waits for each before it asks again.
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
        return true;
    }

    static long Read(Socket socket, char *into, std::size_t size) {
        const int got = recv(socket, into, Size(size), 0);
        if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return -1;
        return got == SOCKET_ERROR ? 0 : got;
    }

    static long Write(Socket socket, const char *from, std::size_t size) {
        const int sent = send(socket, from, Size(size), 0);
        if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return -1;
        return sent == SOCKET_ERROR ? 0 : sent;
    }

    static void Close(Socket socket) { closesocket(socket); }

    // Unread input at the closing would make Windows reset the connection.
    static void CloseAtEnd(Socket socket) {
        char piece[serving::kReadPiece];
        for (int k = 0; k < 64 && recv(socket, piece, sizeof piece, 0) > 0; ++k) {
        }
        shutdown(socket, SD_BOTH);
        closesocket(socket);
    }

    static void Drain(Socket waker) {
        char piece[64];
        while (recv(waker, piece, sizeof piece, 0) > 0) {
        }
    }

    static bool Wait(std::vector<serving::Watched<Socket>> &watched, bool at_once) {
        if (process::TerminationSignal() != 0) return false;
        // A socket asked for nothing is left out, or its hang-up would end every wait at once.
        std::vector<WSAPOLLFD> polled;
        std::vector<std::size_t> which;
        for (std::size_t k = 0; k < watched.size(); ++k) {
            watched[k].readable = watched[k].writable = false;
            const SHORT events =
                static_cast<SHORT>((watched[k].read ? POLLRDNORM : 0) | (watched[k].write ? POLLWRNORM : 0));
            if (events == 0) continue;
            polled.push_back({watched[k].socket, events, 0});
            which.push_back(k);
        }
        const int ready = WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), at_once ? 0 : kWaitPieceMs);
        if (ready == SOCKET_ERROR || process::TerminationSignal() != 0) return false;
        for (std::size_t n = 0; n < polled.size(); ++n) {
            const std::size_t k = which[n];
            const SHORT revents = polled[n].revents;
            // The listener is read on whatever it tells.
            watched[k].readable = k == 0 ? revents != 0 : (revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
            watched[k].writable = (revents & POLLWRNORM) != 0;
        }
        return true;
    }
};

}  // namespace

// Winsock waits on sockets alone: the waker is a UDP socket on loopback that sends to itself.
bool TextServer::MakeWaker(std::string &failure) {
    if (waker_ >= 0) return true;
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket == INVALID_SOCKET) {
        failure = SocketFailure();
        return false;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || !SetNonBlocking(socket)) {
        failure = SocketFailure();
        closesocket(socket);
        return false;
    }
    waker_ = static_cast<std::intptr_t>(socket);
    return true;
}

void TextServer::Wake() {
    if (waker_ >= 0) send(static_cast<SOCKET>(waker_), "!", 1, 0);
}

bool TextServer::StartSockets(std::string &failure) {
    const int started = StartWinsock();
    if (started != 0) failure = platform::ErrorText(static_cast<DWORD>(started));
    return started == 0;
}

std::string TextServer::LookUpFailure(int code) { return platform::ErrorText(static_cast<DWORD>(code)); }

std::intptr_t TextServer::OpenListener(const addrinfo &at, std::string &failure) {
    const SOCKET socket = ::socket(at.ai_family, at.ai_socktype, at.ai_protocol);
    if (socket == INVALID_SOCKET) {
        failure = SocketFailure();
        return -1;
    }
    // Windows' own SO_REUSEADDR would let another program take the port from under the server;
    // the exclusive use keeps it the server's alone.
    const BOOL on = TRUE;
    setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&on), sizeof on);
    if (bind(socket, at.ai_addr, static_cast<int>(at.ai_addrlen)) != 0 || listen(socket, 16) != 0 ||
        !SetNonBlocking(socket)) {
        address_in_use_ = WSAGetLastError() == WSAEADDRINUSE;
        failure = SocketFailure();
        closesocket(socket);
        return -1;
    }
    return static_cast<std::intptr_t>(socket);
}

void TextServer::Serve(TextHandler &handler) {
    if (listener_ < 0) return;
    WinsockSockets sockets;
    const SOCKET listener = static_cast<SOCKET>(listener_);
    {
        serving::Loop<WinsockSockets> loop(sockets, listener, static_cast<SOCKET>(waker_), handler);
        loop.Run();
    }
    closesocket(listener);
    listener_ = -1;
}

TextServer::~TextServer() {
    if (listener_ >= 0) closesocket(static_cast<SOCKET>(listener_));
    if (waker_ >= 0) closesocket(static_cast<SOCKET>(waker_));
}

}  // namespace net
