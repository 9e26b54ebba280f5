// Which device or virtual port stands behind a port name such as "COM1:".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ports/serial_port_list.h"

namespace platform {

struct PortSetting {
    int number;           // 1 to 4
    std::string target;   // a device path, or a virtual port such as "vcd:FILE"
};

// A port's setting, or why there is none.
struct PortLookup {
    std::optional<PortSetting> setting;
    std::string failure;
};

// 1 to 4 for "COM1:" to "COM4:" (letters in either case, the colon optional); nothing otherwise.
std::optional<int> PortNumber(const char *name);

// The target that the environment variable TIRVO_COMn names for port `number`, when it is set
// and not empty.
std::optional<std::string> ConfiguredTarget(int number);

// The ports that exist, for a message about one that does not: "found: COM3, COM7", "none found".
std::string FoundPorts(const std::vector<SerialDevice> &ports);

// Port n is TIRVO_COMn's target where that is set, otherwise the n-th serial port of the machine
// (serial_port_list.h) as the device tree below `root` shows it now. A port beyond those present
// fails with "no serial port for COM3 (found: /dev/ttyUSB0)". On Windows port n is the Windows
// port that windows_port_numbers.h gives it, Windows' own COMn where it has one.
PortLookup FindPortSetting(const char *name, const std::string &root);

}  // namespace platform
