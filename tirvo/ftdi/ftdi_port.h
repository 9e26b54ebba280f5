// An FTDI adapter (FT232R, FT232H, FT2232 and their kin) driven in asynchronous bit-bang mode
// through libftdi: the lines become a stream of pin states (bit_bang_stream.h) that the chip
// plays out at its own clock, one sample per pause, so a whole frequency load is one USB write
// and each pause is timed by the adapter. Named by the setting "ftdi" (the first such adapter),
// "ftdi:SERIAL" (by its serial number) or "ftdi:BUS:DEVICE" (its place on the USB bus).
// While the port is open the kernel's serial driver is detached from the adapter; the closing
// puts the chip back in its UART mode and gives the adapter back to that driver.
#pragma once

#include <string>

#include "tirvo/open_result.h"

namespace tirvo {

OpenResult OpenFtdiPort(const std::string &target);

}  // namespace tirvo
