// A port's name as the user knows it and its button says it: "COM1" for the library's "COM1:".
#pragma once

#include <string>

namespace control {

inline std::string PortCaption(const std::string &port_name) {
    return !port_name.empty() && port_name.back() == ':' ? port_name.substr(0, port_name.size() - 1) : port_name;
}

}  // namespace control
