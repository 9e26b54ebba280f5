// Which Windows port each of COM1: to COM4: opens, where no TIRVO_COMn sets it. Windows numbers
// its ports itself, and a name the user knows must open the port Windows gives that name:
//
// 1. COMn opens Windows' own COMn wherever Windows has it (built-in ports, most often COM1);
// 2. each of COM1 to COM4 that Windows does not have takes, from COM1 up, one of the ports that
//    no such name reaches, those above COM4 in the order of their numbers (COM5 before COM12),
//    as USB adapters often are: with only COM7, COM1 opens COM7; with COM1 and COM7, COM2 does.
//
// So no port opens under two names, and a port of Windows' COM1 to COM4 is always its own name.
// Pure, on the ports as serial_port_list.h lists them, so that it is tested on any system.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ports/serial_port_list.h"

namespace platform {

// The Windows port ("COM7") that port `number` (1 to 4) opens among `ports`, in the order of
// their numbers; nothing where none is left for it.
std::optional<std::string> WindowsPortFor(int number, const std::vector<SerialDevice> &ports);

// Why port `number` has no Windows port, for "no serial port for COM3 (...)": "none found" without
// ports; otherwise that Windows has not that port and none above COM4 is left for it, and the ports
// it has: "Windows has no COM3, and no port above COM4 is left for it; found: COM1, COM4".
std::string NoWindowsPortReason(int number, const std::vector<SerialDevice> &ports);

}  // namespace platform
