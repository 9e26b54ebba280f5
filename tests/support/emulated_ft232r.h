// An FTDI FT232R emulated at the USB device level with umockdev, for the tests of the bit-bang
// port: libftdi, libusb and their usbdevfs calls run as they do on a real adapter, against a
// device node of the test bed. Every control request and every bulk write is kept. The test
// program runs with umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct ControlRequest {
    std::uint8_t type, request;
    std::uint16_t value, index;
};

struct EmulatedAdapter {
    std::string serial = "A50285BI";
    std::uint16_t chip_release = 0x0600;  // bcdDevice: 0x0600 an FT232R, 0x0200 an FT8U232AM
    bool refuses_bit_bang = false;         // stalls the bit-mode request
    bool claimed_elsewhere = false;        // another program holds its interface
};

class EmulatedFt232r {
public:
    // Adds the adapter on bus 1 as device 2; gives nothing when not under umockdev.
    static std::unique_ptr<EmulatedFt232r> Start(const EmulatedAdapter &adapter);
    ~EmulatedFt232r();

    // The bulk writes to the adapter's out endpoint, each as it was submitted.
    std::vector<std::vector<std::uint8_t>> BulkWrites() const;
    std::vector<ControlRequest> ControlRequests() const;
    // Whether the kernel's serial driver is bound to the adapter's interface now.
    bool KernelDriverBound() const;
    // From now on the adapter answers no transfer, as one pulled out does.
    void PullOut();
    // After `writes` more bulk writes, the adapter answers no transfer.
    void PullOutAfter(int writes);

    static constexpr const char *kNode = "/dev/bus/usb/001/002";

    struct State;

private:
    EmulatedFt232r() = default;
    std::unique_ptr<State> state_;
};

// Whether the process runs under umockdev, and why not when it does not.
bool UnderUmockdev(std::string &why_not);

}  // namespace testsupport
