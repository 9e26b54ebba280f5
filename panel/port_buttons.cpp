#include "panel/port_buttons.h"

namespace panel {

std::optional<PortButton> PortButtonFor(const std::string &port_name) {
    for (const PortButton &port : kPortButtons) {
        if (port_name == port.port_name) return port;
    }
    return std::nullopt;
}

}  // namespace panel
