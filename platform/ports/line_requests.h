// How a serial device's DTR and RTS are set, chosen by the port's setting after its device:
//   /dev/ttyUSB0,lines=both   COM5,lines=both   \\.\COM10,lines=each
// "each" (the default) sets a line by a request of its own, naming that line alone; "both" sends
// DTR and RTS together in one request at every change of either, for drivers that lose a request
// naming RTS alone.
#pragma once

#include <string>

namespace platform {

enum class LineRequests { kEach, kBoth };

struct DeviceSetting {
    std::string device;  // the setting without its ",lines=" part
    LineRequests requests = LineRequests::kEach;
    bool chosen = false;  // a ",lines=" part was given
    std::string refusal;  // why the ",lines=" part cannot be taken; "" when it can
};

DeviceSetting ReadDeviceSetting(const std::string &target);

// "lines=both" or "lines=each", as the setting writes it.
std::string LineRequestsSetting(LineRequests requests);

}  // namespace platform
