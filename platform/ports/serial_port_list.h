// The machine's serial ports, in the order in which "COM1:", "COM2:", ... name them:
//
// 1. built-in ports with a UART behind them: the /dev/ttyS* whose UART type the kernel knows,
//    by number (ttyS2 before ttyS10);
// 2. then USB and ACM adapters (/dev/ttyUSB*, /dev/ttyACM*) in the order of their names under
//    /dev/serial/by-path/, which name the USB socket they are plugged into; an adapter without
//    such a name (no udev) comes after those, by its kernel name.
//
// So the same adapters in the same sockets always get the same ports, whatever the order in
// which they were plugged in. A port that is one of the kernel's active consoles
// (/sys/class/tty/console/active) is left out: it is the machine's, not the module's.
//
// On Windows (serial_port_list_windows.cpp) they are the ports that Windows lists, in the order of
// their numbers, each named as Windows names it ("COM7", in both fields), and `root` is not used;
// which of them COM1: to COM4: open is windows_port_numbers.h.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct SerialDevice {
    std::string kernel_name;  // "ttyUSB0"
    std::string path;         // "/dev/ttyUSB0"
};

// Read afresh at each call from the device tree below `root` ("/" for the machine's own); a tree
// that cannot be read has no ports.
std::vector<SerialDevice> ListSerialPorts(const std::string &root);

}  // namespace platform
