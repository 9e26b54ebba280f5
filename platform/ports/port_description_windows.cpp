// What stands behind a port on Windows, in words for the user: the port's name and the device's
// description as the device manager shows it, "COM7 — USB Serial Port"; a built-in port without
// a description is its name alone. Port n is the Windows port windows_port_numbers.h gives it; one
// that stands for a name Windows has not says so: "COM7 — USB Serial Port (Windows has no COM1)".
#include "platform/ports/port_description.h"

#include "platform/ports/port_device_windows.h"
#include "platform/ports/port_setting.h"
#include "platform/ports/serial_port_list.h"
#include "platform/ports/windows_port_numbers.h"

namespace platform {

namespace {

constexpr const char *kDash = " — ";

bool IsWindowsPort(const std::string &target) {
    const std::string name = WindowsPortName(target);
    if (target.rfind("\\\\", 0) == 0) return true;
    if (name.size() < 4 || _strnicmp(name.c_str(), "COM", 3) != 0) return false;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

// The device manager's words for the device whose port is `port`: its description ("USB Serial
// Port"), or failing that its friendly name, which ends with the port's name ("... (COM7)").
std::string DeviceWords(const std::string &port) {
    std::string words;
    VisitPortDevice(port, [&words, &port](HDEVINFO devices, SP_DEVINFO_DATA &device) {
        for (const DWORD property : {SPDRP_DEVICEDESC, SPDRP_FRIENDLYNAME}) {
            words = DeviceProperty(devices, device, property);
            const std::string suffix = " (" + port + ")";
            if (words.size() > suffix.size() && words.compare(words.size() - suffix.size(), suffix.size(), suffix) == 0) {
                words.erase(words.size() - suffix.size());
            }
            if (!words.empty()) return;
        }
    });
    return words;
}

}  // namespace

std::string DescribeDevice(const std::string &path, const std::string &) {
    const std::string port = WindowsPortName(path);
    const std::string words = DeviceWords(port);
    return words.empty() ? port : port + kDash + words;
}

std::string DescribePort(int number, const std::string &root) {
    if (const std::optional<std::string> target = ConfiguredTarget(number)) {
        const std::string what = IsWindowsPort(*target) ? DescribeDevice(*target, root) : *target;
        return what + ", set by TIRVO_COM" + std::to_string(number);
    }
    const std::optional<std::string> port = WindowsPortFor(number, ListSerialPorts(root));
    const std::string name = "COM" + std::to_string(number);
    if (!port) return "no serial port: Windows has no " + name + ", and no port above COM4 is left for it";
    const std::string described = DescribeDevice(*port, root);
    // A port that stands for a name Windows has not says so, lest the button seem to open another.
    if (_stricmp(port->c_str(), name.c_str()) == 0) return described;
    return described + " (Windows has no " + name + ")";
}

}  // namespace platform
