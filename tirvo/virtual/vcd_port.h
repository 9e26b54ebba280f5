// A virtual port that records its three lines as a Value Change Dump: the signals DTR, RTS and
// TXD, all 0 at the opening, which is time 0. Each change is stamped with the time elapsed on
// the monotonic clock, in microseconds. The file is a complete dump after every change; closing
// the port stamps the time of closing, so the last levels show for as long as they lasted.
#pragma once

#include <string>

#include "tirvo/open_result.h"

namespace tirvo {

// `port_name` ("COM1") names the scope of the signals. The file is replaced.
OpenResult OpenVcdPort(const std::string &path, const std::string &port_name);

}  // namespace tirvo
