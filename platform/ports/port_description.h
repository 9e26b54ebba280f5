// What stands behind a port, in words for the user, read from the device tree when asked:
//   "/dev/ttyUSB0 — FT232R USB UART (A50285BI)"   a USB adapter: its product and serial number
//   "/dev/ttyS0 — built-in serial port (16550A)"  a built-in port and its UART
//   "sim, set by TIRVO_COM2"                      a port that TIRVO_COMn sets
//   "no serial port"                              a port beyond those the machine has
// On Windows (port_description_windows.cpp) a port is its Windows name and the device manager's
// description of it, "COM7 — USB Serial Port", and `root` is not used.
#pragma once

#include <optional>
#include <string>

namespace platform {

// `number` is 1 to 4 for COM1: to COM4:; `root` is "/" for the machine's own device tree.
std::string DescribePort(int number, const std::string &root);

// The device at `path` (a /dev path, or a link to one such as /dev/serial/by-id/...).
std::string DescribeDevice(const std::string &path, const std::string &root);

// When the device at `path` is an FTDI adapter that can bit-bang, the setting that drives it so
// (POSIX): "ftdi:SERIAL" by its serial number, "ftdi:BUS:DEVICE" without one; nothing otherwise.
std::optional<std::string> BitBangSetting(const std::string &path, const std::string &root);

}  // namespace platform
