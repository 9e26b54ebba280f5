// Which device or virtual port stands behind a port name such as "COM1:".
#pragma once

#include <optional>
#include <string>

namespace tirvo {

struct PortSetting {
    int number;           // 1 to 4
    std::string target;   // a device path, or a virtual port such as "vcd:FILE"
};

// Reads "COM1:" to "COM4:" (letters in either case, the colon optional). The target comes from
// the environment variable TIRVO_COMn when it is set and not empty, otherwise /dev/ttyS(n-1).
std::optional<PortSetting> FindPortSetting(const char *name);

}  // namespace tirvo
