// Reading the kernel's view of the terminal devices (sysfs and /dev) below a root folder: "/" on
// the machine, a folder of its own in tests. Nothing here opens a device.
#pragma once

#include <optional>
#include <string>

namespace platform {

// `path` (absolute) as it lies below `root`.
std::string UnderRoot(const std::string &root, const std::string &path);

// The first line of a small text file, without its line end; nothing when it cannot be read.
std::optional<std::string> ReadFirstLine(const std::string &path);

// The last part of a path: "ttyUSB0" for "/dev/ttyUSB0" and for "../../ttyUSB0".
std::string LastPart(const std::string &path);

// The kernel's name of the terminal device at `device`, following links: "ttyUSB0" for
// "/dev/ttyUSB0" and for "/dev/serial/by-id/usb-...-if00-port0".
std::string KernelName(const std::string &root, const std::string &device);

// The kernel's folder of a terminal device: /sys/class/tty/NAME below root.
std::string TtyFolder(const std::string &root, const std::string &kernel_name);

// The USB device a terminal device belongs to: the folder with its descriptors (idVendor,
// product, serial), a few levels above the tty's own device (the interface, or the port of a USB
// serial driver); nothing for a device not on USB.
std::optional<std::string> UsbDeviceFolder(const std::string &tty_folder);

// The kernel driver that serves the terminal device: "ftdi_sio", "cdc_acm", "serial"; "" when
// none is linked.
std::string TtyDriver(const std::string &tty_folder);

// The UART type the kernel found behind a built-in port (its "type" attribute); 0 when it knows
// none or the device is not a built-in port.
int UartType(const std::string &root, const std::string &kernel_name);

}  // namespace platform
