#include "platform/ports/windows_port_numbers.h"

#include <array>
#include <cctype>

#include "platform/ports/port_setting.h"

namespace platform {

namespace {

constexpr int kNamedPorts = 4;

// 7 for "COM7" or "com7"; 0 for a name that is not COM and a number.
unsigned long WindowsNumber(const std::string &name) {
    if (name.size() < 4 || name.size() > 12) return 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    }
    unsigned long number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        number = number * 10 + static_cast<unsigned long>(name[i] - '0');
    }
    return number;
}

}  // namespace

std::optional<std::string> WindowsPortFor(int number, const std::vector<SerialDevice> &ports) {
    if (number < 1 || number > kNamedPorts) return std::nullopt;
    std::array<bool, kNamedPorts + 1> windows_has{};
    std::vector<std::string> beyond;
    for (const SerialDevice &port : ports) {
        const unsigned long windows_number = WindowsNumber(port.path);
        if (windows_number >= 1 && windows_number <= kNamedPorts) {
            windows_has[windows_number] = true;
        } else {
            beyond.push_back(port.path);
        }
    }
    if (windows_has[static_cast<std::size_t>(number)]) return "COM" + std::to_string(number);
    std::size_t place = 0;
    for (int before = 1; before < number; ++before) place += !windows_has[static_cast<std::size_t>(before)];
    if (place < beyond.size()) return beyond[place];
    return std::nullopt;
}

std::string NoWindowsPortReason(int number, const std::vector<SerialDevice> &ports) {
    if (ports.empty()) return FoundPorts(ports);
    return "Windows has no COM" + std::to_string(number) + ", and no port above COM4 is left for it; " +
           FoundPorts(ports);
}

}  // namespace platform
