#include "open_port.h"

#include <cctype>
#include <optional>

#include "serial_port.h"
#include "virtual/sim_port.h"
#include "virtual/vcd_port.h"

namespace tirvo {

namespace {

constexpr const char *kVirtualPorts = "vcd:FILE, sim or sim:FILE";

// A virtual port is named by a word, optionally followed by a colon and an argument: "vcd:FILE",
// "sim". A device is a path; one that begins with "/" or "." may hold colons of its own.
struct VirtualTarget {
    std::string kind;
    std::optional<std::string> argument;
};

std::optional<VirtualTarget> ReadVirtualTarget(const std::string &target) {
    if (target.empty() || target[0] == '/' || target[0] == '.') return std::nullopt;
    const std::size_t colon = target.find(':');
    const std::string kind = target.substr(0, colon);
    for (const char c : kind) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (colon == std::string::npos) {
        if (kind != "vcd" && kind != "sim") return std::nullopt;
        return VirtualTarget{kind, std::nullopt};
    }
    return VirtualTarget{kind, target.substr(colon + 1)};
}

}  // namespace

OpenResult OpenPort(const PortSetting &setting) {
    const std::optional<VirtualTarget> virtual_target = ReadVirtualTarget(setting.target);
    if (!virtual_target) return OpenSerialPort(setting.target);

    const std::string port_name = "COM" + std::to_string(setting.number);
    const std::optional<std::string> &argument = virtual_target->argument;
    if (virtual_target->kind == "vcd") {
        if (!argument || argument->empty()) return Failed("\"" + setting.target + "\": vcd needs a file, vcd:FILE");
        return OpenVcdPort(*argument, port_name);
    }
    if (virtual_target->kind == "sim") {
        if (argument && argument->empty()) {
            return Failed("\"" + setting.target + "\": sim needs a file after the colon, or no colon");
        }
        return OpenSimPort(argument, port_name);
    }
    return Failed("\"" + setting.target + "\": unknown kind of virtual port \"" + virtual_target->kind +
                  ":\" (" + kVirtualPorts + ")");
}

}  // namespace tirvo
