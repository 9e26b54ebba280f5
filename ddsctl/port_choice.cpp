#include "ddsctl/port_choice.h"
#include "platform/ports/port_name.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>

#include "platform/ports/line_requests.h"

#ifdef _WIN32
#include <string.h>

#include "platform/ports/port_setting.h"
#include "platform/ports/serial_port_list.h"
#include "platform/ports/windows_port_numbers.h"
#endif

namespace ddsctl {

#ifdef _WIN32
const char *const kPortForms =
    "COM1 to COM4, a Windows port by its name (COM7, \\\\.\\COM10), or what TIRVO_COM1 to TIRVO_COM4 "
    "take: sim, sim:FILE or vcd:FILE, each also with @TIME for a line change's cost (sim@1ms)";
#else
const char *const kPortForms =
    "COM1 to COM4, or what TIRVO_COM1 to TIRVO_COM4 take: a device such as /dev/ttyUSB0 (also with ,lines=both), sim, "
    "sim:FILE or vcd:FILE, each of these three also with @TIME for a line change's cost (sim@1ms), "
    "or an FTDI adapter in bit-bang mode: ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE";
#endif

namespace {

constexpr const char *kSettingVariable = "TIRVO_COM1";

std::optional<std::string> NumberedPort(std::string text) {
    text = platform::WithoutColon(std::move(text));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    if (text.size() == 4 && text.compare(0, 3, "COM") == 0 && text[3] >= '1' && text[3] <= '4') return text;
    return std::nullopt;
}


// A device by its path; on Windows also a port by its Windows name beyond COM4 (COM7), as a
// USB adapter often is, or by its full name (\\.\COM7).
bool IsDevicePath(const std::string &text) {
#ifdef _WIN32
    if (text.size() > 3 && text.compare(0, 3, "COM") == 0 &&
        std::all_of(text.begin() + 3, text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return true;
    }
    if (text.compare(0, 2, "\\\\") == 0) return true;
#endif
    return text.size() > 1 && (text[0] == '/' || text[0] == '.');
}

}  // namespace

bool IsVirtualPort(const std::string &text) {
    if (platform::IsFtdiSetting(text)) return true;
    for (const std::string kind : {"sim", "vcd"}) {
        if (text.compare(0, kind.size(), kind) != 0) continue;
        if (text.size() == kind.size() || text[kind.size()] == '@' || text[kind.size()] == ':') return true;
    }
    return false;
}

std::optional<PortChoice> ChoosePort(const std::string &text) {
    if (const std::optional<std::string> numbered = NumberedPort(text)) return PortChoice{*numbered, *numbered, {}};
    if (IsVirtualPort(text) || IsDevicePath(platform::ReadDeviceSetting(text).device)) return PortChoice{text, "COM1", text};
    return std::nullopt;
}

std::string PortAsTold(const std::string &shown, const std::optional<std::string> &setting,
                       const char *environment_setting) {
    const std::string effective = setting ? *setting : environment_setting != nullptr ? environment_setting : "";
#ifdef _WIN32
    // COM1 to COM4 that stand for another Windows port, as where Windows has not that one.
    if (effective.empty()) {
        if (const std::optional<int> number = platform::PortNumber(shown.c_str())) {
            const std::optional<std::string> port = platform::WindowsPortFor(*number, platform::ListSerialPorts("/"));
            if (port && _stricmp(port->c_str(), shown.c_str()) != 0) return shown + " (Windows' " + *port + ")";
        }
    }
#endif
    if (!platform::IsFtdiSetting(effective)) return shown;
    if (effective == shown) return shown + " (an FTDI adapter in bit-bang mode)";
    return shown + " (" + effective + ", an FTDI adapter in bit-bang mode)";
}

std::string UnknownPortReason(const std::string &text) {
    std::string reason = "unknown port \"" + text + "\"";
#ifndef _WIN32
    for (const char *device : {"tty", "serial/"}) {
        if (text.compare(0, std::string(device).size(), device) == 0) {
            reason += " (a device is named by its path: /dev/" + text + ")";
            break;
        }
    }
#endif
    return reason + ": " + kPortForms;
}

void ApplyPortSetting(const std::optional<std::string> &setting) {
    if (!setting) return;
#ifdef _WIN32
    _putenv_s(kSettingVariable, setting->c_str());
#else
    setenv(kSettingVariable, setting->c_str(), 1);
#endif
}

}  // namespace ddsctl
