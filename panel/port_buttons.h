// The four port buttons: which button opens which port. A button's caption is its port's name as
// the user knows it, "COM1" for the library's "COM1:".
#pragma once

#include <array>
#include <optional>
#include <string>

#include "panel/controls.h"

namespace panel {

struct PortButton {
    Control button;
    const char *port_name;  // as the port-line library takes it, "COM1:"
    int number;             // 1 to 4: the port the button opens, TIRVO_COM1 to TIRVO_COM4
};

inline constexpr std::array<PortButton, 4> kPortButtons = {{
    {CommandCOM1, "COM1:", 1},
    {CommandCOM2, "COM2:", 2},
    {CommandCOM3, "COM3:", 3},
    {CommandCOM4, "COM4:", 4},
}};

// The button that opens `port_name`, if one does.
std::optional<PortButton> PortButtonFor(const std::string &port_name);

}  // namespace panel
