#include "platform/ports/port_description.h"
#include "platform/ports/port_name.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ports/device_tree.h"
#include "platform/ports/port_setting.h"
#include "platform/ports/serial_port_list.h"
#include "platform/ports/line_requests.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char *kDash = " \u2014 ";

// The UART types that the kernel's serial driver numbers (its "type" attribute), for the common ones.
const char *UartName(int type) {
    switch (type) {
        case 1: return "8250";
        case 2: return "16450";
        case 3: return "16550";
        case 4: return "16550A";
        case 8: return "16750";
        case 10: return "16C950";
        default: return nullptr;
    }
}

std::string UsbAdapter(const std::string &device_folder) {
    const fs::path device(device_folder);
    const std::optional<std::string> product = ReadFirstLine(device / "product");
    const std::optional<std::string> serial = ReadFirstLine(device / "serial");
    std::string text;
    if (product && !product->empty()) {
        text = *product;
    } else {
        text = "USB serial adapter " + ReadFirstLine(device / "idVendor").value_or("?") + ":" +
               ReadFirstLine(device / "idProduct").value_or("?");
    }
    if (serial && !serial->empty()) text += " (" + *serial + ")";
    return text;
}

}  // namespace

std::string DescribeDevice(const std::string &path, const std::string &root) {
    const std::string name = KernelName(root, path);
    if (const std::optional<std::string> usb = UsbDeviceFolder(TtyFolder(root, name))) {
        return path + kDash + UsbAdapter(*usb);
    }
    if (const int type = UartType(root, name); type > 0) {
        const char *uart = UartName(type);
        return path + kDash + "built-in serial port" + (uart != nullptr ? std::string(" (") + uart + ")" : "");
    }
    return path;
}

std::optional<std::string> BitBangSetting(const std::string &path, const std::string &root) {
    const std::optional<std::string> usb = UsbDeviceFolder(TtyFolder(root, KernelName(root, path)));
    if (!usb || ReadFirstLine(fs::path(*usb) / "idVendor").value_or("") != "0403") return std::nullopt;
    // The chips with a bit-bang mode: FT232R/FT245R, FT2232, FT4232, FT232H, FT-X.
    const std::string product = ReadFirstLine(fs::path(*usb) / "idProduct").value_or("");
    if (product != "6001" && product != "6010" && product != "6011" && product != "6014" && product != "6015") {
        return std::nullopt;
    }
    if (const std::optional<std::string> serial = ReadFirstLine(fs::path(*usb) / "serial"); serial && !serial->empty()) {
        return "ftdi:" + *serial;
    }
    const std::optional<std::string> bus = ReadFirstLine(fs::path(*usb) / "busnum");
    const std::optional<std::string> device = ReadFirstLine(fs::path(*usb) / "devnum");
    if (bus && device) return "ftdi:" + *bus + ":" + *device;
    return std::string("ftdi");
}

std::string DescribePort(int number, const std::string &root) {
    if (const std::optional<std::string> target = ConfiguredTarget(number)) {
        const bool bit_bang = platform::IsFtdiSetting(*target);
        const std::string device = ReadDeviceSetting(*target).device;
        const std::string what = (*target)[0] == '/' ? DescribeDevice(device, root) + target->substr(device.size())
                                 : bit_bang        ? *target + kDash + "FTDI adapter in bit-bang mode"
                                                   : *target;
        return what + ", set by TIRVO_COM" + std::to_string(number);
    }
    const std::vector<SerialDevice> ports = ListSerialPorts(root);
    if (number < 1 || static_cast<std::size_t>(number) > ports.size()) return "no serial port";
    return DescribeDevice(ports[static_cast<std::size_t>(number) - 1].path, root);
}

}  // namespace platform
