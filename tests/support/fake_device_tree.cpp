#include "tests/support/fake_device_tree.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

constexpr const char *kUsbController = "devices/pci0000:00/0000:00:14.0/usb1";

std::string Underscored(std::string text) {
    for (char &c : text) {
        if (c == ' ') c = '_';
    }
    return text;
}

bool IsAcm(const FakeUsbAdapter &adapter) { return adapter.kernel_name.rfind("ttyACM", 0) == 0; }

}  // namespace

FakeDeviceTree::FakeDeviceTree() {
    fs::create_directories(folder_.File("sys/class/tty"));
    fs::create_directories(folder_.File("dev"));
}

void FakeDeviceTree::Write(const std::string &path, const std::string &text) const {
    fs::create_directories(fs::path(folder_.File(path)).parent_path());
    std::ofstream file(folder_.File(path));
    file << text << "\n";
    if (!file) throw std::runtime_error("cannot write " + path);
}

void FakeDeviceTree::Link(const std::string &path, const std::string &target) const {
    fs::create_directories(fs::path(folder_.File(path)).parent_path());
    fs::create_symlink(target, folder_.File(path));
}

// The tty's own folder, linked from class/tty/, with its "device" link and its /dev node (a plain
// file: nothing here is ever opened).
void FakeDeviceTree::AddTerminal(const std::string &kernel_name, const std::string &device_folder,
                                 const std::string &device_link) {
    const std::string tty = device_folder + "/tty/" + kernel_name;
    fs::create_directories(folder_.File("sys/" + tty));
    Link("sys/class/tty/" + kernel_name, "../../" + tty);
    if (!device_link.empty()) Link("sys/" + tty + "/device", device_link);
    Write("dev/" + kernel_name, "");
}

void FakeDeviceTree::AddBuiltInPort(int number, int uart_type) {
    const std::string name = "ttyS" + std::to_string(number);
    AddTerminal(name, "devices/platform/serial8250", "../../../serial8250");
    Write("sys/devices/platform/serial8250/tty/" + name + "/type", std::to_string(uart_type));
}

void FakeDeviceTree::AddUsbAdapter(const FakeUsbAdapter &adapter) {
    // An adapter that udev has not named still sits in a socket of its own.
    const std::string socket = adapter.socket.empty() ? "9." + adapter.kernel_name : adapter.socket;
    const std::string device = std::string(kUsbController) + "/1-" + socket;
    const std::string interface = device + "/1-" + socket + ":1.0";
    Write("sys/" + device + "/idVendor", adapter.vendor_id);
    Write("sys/" + device + "/idProduct", adapter.product_id);
    if (!adapter.product.empty()) Write("sys/" + device + "/product", adapter.product);
    if (!adapter.serial.empty()) Write("sys/" + device + "/serial", adapter.serial);
    if (!adapter.maker.empty()) Write("sys/" + device + "/manufacturer", adapter.maker);
    // CDC-ACM: the tty hangs on the USB interface. A USB serial driver: the tty hangs on the
    // driver's port, which hangs on the interface.
    const std::string tty_device = IsAcm(adapter) ? interface : interface + "/" + adapter.kernel_name;
    AddTerminal(adapter.kernel_name, tty_device,
                "../../../" + (IsAcm(adapter) ? "1-" + socket + ":1.0" : adapter.kernel_name));
    if (!adapter.driver.empty()) Link("sys/" + tty_device + "/driver", "../../../../bus/usb/drivers/" + adapter.driver);
    if (!adapter.socket.empty()) {
        const std::string by_path = "pci-0000:00:14.0-usb-0:" + adapter.socket + ":1.0" + (IsAcm(adapter) ? "" : "-port0");
        Link("dev/serial/by-path/" + by_path, "../../" + adapter.kernel_name);
    }
    Link("dev/serial/by-id/" + ByIdName(adapter), "../../" + adapter.kernel_name);
}

std::string FakeDeviceTree::ByIdName(const FakeUsbAdapter &adapter) {
    std::string name = "usb-" + Underscored(adapter.product.empty() ? adapter.vendor_id + "_" + adapter.product_id : adapter.product);
    if (!adapter.serial.empty()) name += "_" + adapter.serial;
    return name + "-if00" + (IsAcm(adapter) ? "" : "-port0");
}

void FakeDeviceTree::AddOtherTerminal(const std::string &kernel_name) {
    AddTerminal(kernel_name, "devices/virtual", "");
}

void FakeDeviceTree::SetActiveConsoles(const std::string &names) {
    fs::create_directories(folder_.File("sys/devices/virtual/tty/console"));
    if (!fs::exists(folder_.File("sys/class/tty/console"))) {
        Link("sys/class/tty/console", "../../devices/virtual/tty/console");
    }
    Write("sys/devices/virtual/tty/console/active", names);
}

}  // namespace testsupport
