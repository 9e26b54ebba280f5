// Where a server listens, as the user gives it: HOST:PORT.
#pragma once

#include <optional>
#include <string>

namespace net {

struct ListenAddress {
    std::string host;  // "127.0.0.1", "::1", a name
    std::string port;  // digits
};

// "127.0.0.1:5025", "[::1]:5025", "localhost:0"; empty when the text is not HOST:PORT.
std::optional<ListenAddress> ReadListenAddress(const std::string &text);

}  // namespace net
