// A real serial port of the operating system.
#pragma once

#include <string>

#include "tirvo/open_result.h"

namespace tirvo {

// Opens the terminal device at `path` for exclusive use, with carrier and modem status ignored.
// Closing the port (destroying it) gives the device back with its previous settings.
OpenResult OpenSerialPort(const std::string &path);

}  // namespace tirvo
