// Port names and settings as every part reads them, so that the programs and the port-line library
// never disagree about one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A port's name without the colon that the library's names end in: "COM1" for "COM1:".
inline std::string WithoutColon(std::string name) {
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
}

// Whether a port's setting names an FTDI adapter in bit-bang mode: "ftdi", or "ftdi:" and more.
inline bool IsFtdiSetting(std::string_view target) { return target == "ftdi" || target.rfind("ftdi:", 0) == 0; }

}  // namespace platform
