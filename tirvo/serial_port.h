// A real serial port of the operating system.
#pragma once

#include <string>

#include "tirvo/open_result.h"
#include "platform/ports/line_requests.h"

namespace tirvo {

// Opens the terminal device at `path` for exclusive use, with carrier and modem status ignored.
// Closing the port (destroying it) gives the device back with its previous settings. `requests`:
// how DTR and RTS are set (line_requests.h).
OpenResult OpenSerialPort(const std::string &path, platform::LineRequests requests = platform::LineRequests::kEach);

}  // namespace tirvo
