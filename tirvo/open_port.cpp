#include "tirvo/open_port.h"

#include <cctype>
#include <optional>

#include "platform/ports/port_name.h"
#include "tirvo/ftdi/ftdi_port.h"
#include "tirvo/known_levels.h"
#include "tirvo/serial_port.h"
#include "tirvo/virtual/line_cost.h"
#include "tirvo/virtual/sim_port.h"
#include "tirvo/virtual/vcd_port.h"
#include "platform/ports/line_requests.h"

namespace tirvo {

namespace {

constexpr const char *kVirtualPorts = "vcd:FILE, sim or sim:FILE";

// A virtual port is named by a word, optionally followed by "@" and the cost of a line change,
// then optionally by a colon and an argument: "vcd:FILE", "sim", "sim@1ms:FILE". A device is a
// path; one that begins with "/" or "." may hold colons of its own.
struct VirtualTarget {
    std::string kind;
    std::optional<std::string> line_cost;
    std::optional<std::string> argument;
};

bool IsWord(const std::string &text) {
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return !text.empty();
}

std::optional<VirtualTarget> ReadVirtualTarget(const std::string &target) {
    if (target.empty() || target[0] == '/' || target[0] == '.') return std::nullopt;
    const std::size_t colon = target.find(':');
    const std::string head = target.substr(0, colon);
    const std::size_t at = head.find('@');
    VirtualTarget read{head.substr(0, at), std::nullopt, std::nullopt};
    if (!IsWord(read.kind)) return std::nullopt;
    if (at != std::string::npos) read.line_cost = head.substr(at + 1);
    if (colon == std::string::npos) {
        if (read.kind != "vcd" && read.kind != "sim") return std::nullopt;
        return read;
    }
    read.argument = target.substr(colon + 1);
    return read;
}

OpenResult OpenVirtualPort(const platform::PortSetting &setting, const VirtualTarget &virtual_target) {
    const std::string port_name = "COM" + std::to_string(setting.number);
    const std::optional<std::string> &argument = virtual_target.argument;
    if (virtual_target.kind == "vcd") {
        if (!argument || argument->empty()) return Failed("\"" + setting.target + "\": vcd needs a file, vcd:FILE");
        return OpenVcdPort(*argument, port_name);
    }
    if (virtual_target.kind == "sim") {
        if (argument && argument->empty()) {
            return Failed("\"" + setting.target + "\": sim needs a file after the colon, or no colon");
        }
        return OpenSimPort(argument, port_name);
    }
    return Failed("\"" + setting.target + "\": unknown kind of virtual port \"" + virtual_target.kind +
                  ":\" (" + kVirtualPorts + ")");
}

OpenResult OpenDevice(const platform::PortSetting &setting) {
    const platform::DeviceSetting device = platform::ReadDeviceSetting(setting.target);
    if (!device.refusal.empty()) return Failed(device.refusal);
    const bool virtual_or_ftdi = platform::IsFtdiSetting(device.device) || ReadVirtualTarget(device.device).has_value();
    if (device.chosen && virtual_or_ftdi) {
        return Failed("\"" + setting.target + "\": lines= is for a serial device, whose driver takes the requests");
    }
    if (platform::IsFtdiSetting(setting.target)) return OpenFtdiPort(setting.target);
    const std::optional<VirtualTarget> virtual_target = ReadVirtualTarget(setting.target);
    if (!virtual_target) return OpenSerialPort(device.device, device.requests);
    if (!virtual_target->line_cost) return OpenVirtualPort(setting, *virtual_target);

    const LineCostReading cost = ReadLineCost(*virtual_target->line_cost);
    if (!cost.ok()) return Failed("\"" + setting.target + "\": " + cost.refusal);
    OpenResult opened = OpenVirtualPort(setting, *virtual_target);
    if (opened.port) opened.port = WithLineCost(std::move(opened.port), cost.milliseconds);
    return opened;
}

}  // namespace

OpenResult OpenPort(const platform::PortSetting &setting) {
    OpenResult opened = OpenDevice(setting);
    if (opened.port) opened.port = WithKnownLevels(std::move(opened.port));
    return opened;
}

}  // namespace tirvo
