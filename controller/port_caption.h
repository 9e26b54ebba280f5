// A port's name as the user knows it and its button says it: "COM1" for the library's "COM1:".
#pragma once

#include <string>

#include "platform/ports/port_name.h"

namespace control {

inline std::string PortCaption(const std::string &port_name) { return platform::WithoutColon(port_name); }

}  // namespace control
