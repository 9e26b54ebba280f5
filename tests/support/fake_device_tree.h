// A machine's device tree as the kernel and udev show it (sysfs below sys/, links below
// dev/serial/), made in a temporary folder, for the code that finds the serial ports: the root
// handed to it in place of "/".
#pragma once

#include <string>

#include "tests/support/temporary_folder.h"

namespace testsupport {

struct FakeUsbAdapter {
    std::string kernel_name;   // "ttyUSB0" (a USB serial driver) or "ttyACM0" (CDC-ACM)
    std::string socket;        // the USB port path it is plugged into, "2" or "1.4" behind a hub;
                               // "" for an adapter without a name under by-path/ (no udev)
    std::string product;       // "" for a device that gives none
    std::string serial;        // "" for a device that gives none
    std::string vendor_id = "0403";
    std::string product_id = "6001";
    std::string maker = "";    // its manufacturer string; "" for none
    std::string driver = "";   // the kernel driver serving the tty ("ftdi_sio"); "" for none linked
};

class FakeDeviceTree {
public:
    FakeDeviceTree();  // a machine with no serial ports and no console

    const std::string &root() const { return folder_.path(); }

    // /dev/ttyS<number>, with the UART type number the kernel found (0: none behind it).
    void AddBuiltInPort(int number, int uart_type);
    void AddUsbAdapter(const FakeUsbAdapter &adapter);
    // A terminal that is no serial port (tty0, ptmx, ttyprintk).
    void AddOtherTerminal(const std::string &kernel_name);
    // The kernel's active consoles, as console/active lists them: "tty0 ttyS0".
    void SetActiveConsoles(const std::string &names);

    // The adapter's name under /dev/serial/by-id/, as udev makes it.
    static std::string ByIdName(const FakeUsbAdapter &adapter);

private:
    void AddTerminal(const std::string &kernel_name, const std::string &device_folder, const std::string &device_link);
    void Write(const std::string &path, const std::string &text) const;
    void Link(const std::string &path, const std::string &target) const;

    TemporaryFolder folder_;
};

}  // namespace testsupport
