#include "instrument/service_name.h"

#include <algorithm>

namespace instrument {

std::string CutAtCharacter(const std::string &text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    // A UTF-8 continuation byte is 10xxxxxx: the cut goes back to the byte that begins its character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

ServiceName ServiceNameFor(const std::string &host, std::uint16_t port) {
    const std::string before = "DDS on ";
    const std::string after = " (" + std::to_string(port) + ")";
    const std::size_t room = kLongestDnsLabel - before.size() - after.size();
    const std::string kept = CutAtCharacter(host, room);
    return {before + kept + after, kept.size() < host.size()};
}

std::string AddressHostLabel(const std::string &host, const std::string &address, std::uint16_t port) {
    std::string tail = "-" + address + "-" + std::to_string(port);
    std::replace_if(tail.begin(), tail.end(), [](char c) { return c == '.' || c == ':' || c == '%'; }, '-');
    return CutAtCharacter(host, kLongestDnsLabel - std::min(tail.size(), kLongestDnsLabel)) + tail;
}

}  // namespace instrument
