#include "net/text_server.h"

#include "net/socket_address.h"

namespace net {

// The first of the host's addresses that can be bound and listened on.
bool TextServer::Listen(const ListenAddress &address, std::string &failure) {
    if (!StartSockets(failure) || !MakeWaker(failure)) return false;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int looked_up = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
    if (looked_up != 0) {
        failure = LookUpFailure(looked_up);
        return false;
    }
    failure = "no address";
    for (const addrinfo *at = found; at != nullptr; at = at->ai_next) {
        const std::intptr_t listener = OpenListener(*at, failure);
        if (listener < 0) continue;
        sockaddr_storage bound {};
        socklen_t length = sizeof bound;
        getsockname(static_cast<NativeSocket>(listener), reinterpret_cast<sockaddr *>(&bound), &length);
        bound_ = AddressText(bound, length);
        loopback_ = IsLoopback(bound);
        listener_ = listener;
        break;
    }
    freeaddrinfo(found);
    return listener_ >= 0;
}

}  // namespace net
