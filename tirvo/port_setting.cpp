#include "port_setting.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace tirvo {

namespace {

constexpr int kPortCount = 4;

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

}  // namespace

std::optional<PortSetting> FindPortSetting(const char *name) {
    const std::optional<int> number = PortNumber(name);
    if (!number) return std::nullopt;
    const std::string variable = "TIRVO_COM" + std::to_string(*number);
    const char *configured = std::getenv(variable.c_str());
    if (configured != nullptr && configured[0] != '\0') return PortSetting{*number, configured};
    return PortSetting{*number, "/dev/ttyS" + std::to_string(*number - 1)};
}

}  // namespace tirvo
