#include "platform/ports/port_setting.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/ports/serial_port_list.h"
#ifdef _WIN32
#include "platform/ports/windows_port_numbers.h"
#include "platform/windows_text.h"
#endif

namespace platform {

namespace {

constexpr int kPortCount = 4;

// On a machine without serial ports, how to try the programs all the same: the virtual
// synthesizer, by the port's setting or by ddsctl's -p.
std::string WithoutTheModule(int number) {
    return "; to try without the module: TIRVO_COM" + std::to_string(number) + "=sim, or ddsctl -p sim";
}

}  // namespace

std::string FoundPorts(const std::vector<SerialDevice> &ports) {
    if (ports.empty()) return "none found";
    std::string text = "found: ";
    for (std::size_t i = 0; i < ports.size(); ++i) text += (i == 0 ? "" : ", ") + ports[i].path;
    return text;
}

std::optional<int> PortNumber(const char *name) {
    if (name == nullptr || std::strlen(name) < 4) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return std::nullopt;
    }
    const char digit = name[3];
    if (digit < '1' || digit > '0' + kPortCount) return std::nullopt;
    const char *rest = name + 4;
    if (!(rest[0] == '\0' || (rest[0] == ':' && rest[1] == '\0'))) return std::nullopt;
    return digit - '0';
}

std::optional<std::string> ConfiguredTarget(int number) {
    const std::string variable = "TIRVO_COM" + std::to_string(number);
#ifdef _WIN32
    // In wide characters, so that a file's name reaches the library as UTF-8 whatever the code page.
    const wchar_t *configured = _wgetenv(Wide(variable).c_str());
    if (configured == nullptr || configured[0] == L'\0') return std::nullopt;
    return Utf8(configured);
#else
    const char *configured = std::getenv(variable.c_str());
    if (configured == nullptr || configured[0] == '\0') return std::nullopt;
    return std::string(configured);
#endif
}

PortLookup FindPortSetting(const char *name, const std::string &root) {
    const std::optional<int> number = PortNumber(name);
    if (!number) return {std::nullopt, "not a port name (COM1: to COM4:)"};
    if (std::optional<std::string> configured = ConfiguredTarget(*number)) {
        return {PortSetting{*number, std::move(*configured)}, {}};
    }
    const std::vector<SerialDevice> ports = ListSerialPorts(root);
#ifdef _WIN32
    if (std::optional<std::string> port = WindowsPortFor(*number, ports)) return {PortSetting{*number, std::move(*port)}, {}};
    return {std::nullopt, "no serial port for COM" + std::to_string(*number) + " (" + NoWindowsPortReason(*number, ports) +
                              (ports.empty() ? WithoutTheModule(*number) : "") + ")"};
#else
    if (static_cast<std::size_t>(*number) > ports.size()) {
        return {std::nullopt, "no serial port for COM" + std::to_string(*number) + " (" + FoundPorts(ports) +
                                  (ports.empty() ? WithoutTheModule(*number) : "") + ")"};
    }
    return {PortSetting{*number, ports[static_cast<std::size_t>(*number) - 1].path}, {}};
#endif
}

}  // namespace platform
