// The names under which a server is announced by DNS-SD: the service's ("DDS on HOST (PORT)"),
// which a DNS label holds, 63 bytes at most, and, for a server on one address, the host name of
// its own whose address record gives that address alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace instrument {

inline constexpr std::size_t kLongestDnsLabel = 63;

struct ServiceName {
    std::string name;
    bool shortened = false;  // the host's name was cut so that the whole fits a label
};

// "DDS on HOST (PORT)"; where that is longer than a label, HOST is cut at a character's boundary
// (UTF-8) so that the whole is as long as a label may be.
ServiceName ServiceNameFor(const std::string &host, std::uint16_t port);

// "HOST-192-0-2-10-5025": the host's name, the address with its dots and colons as hyphens, and
// the port (two servers on one address are two hosts), the host's part cut as above to fit a label.
std::string AddressHostLabel(const std::string &host, const std::string &address, std::uint16_t port);

// The longest start of `text` of at most `bytes` bytes that ends at a character's boundary.
std::string CutAtCharacter(const std::string &text, std::size_t bytes);

}  // namespace instrument
