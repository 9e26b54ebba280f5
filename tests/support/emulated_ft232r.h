// An FTDI FT232R emulated at the USB device level with umockdev, for the tests of the bit-bang
// port: libftdi, libusb and their usbdevfs calls run as they do on a real adapter, against a
// device node of the test bed. Every control request and every bulk write is kept. The test
// program runs with umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0).
//
// The chip plays what it is sent as a real one does: each bulk write goes into a transmit FIFO
// of the chip's size, which plays one sample at a time at the clock the baud divisor gives under
// the chip's own number of samples a baud; a write is answered once its last byte is in the
// FIFO, so the host sees its writes take as long as the samples before them play, and the
// modem status reads transmitter-empty once the last sample has played.
#pragma once

#include <chrono>
#include <cstddef>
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
    // Samples the chip plays in one bit time at the rate set: 16 in one account of the chip's
    // asynchronous bit-bang mode, 4 in the other.
    int samples_per_baud = 16;
    std::size_t fifo_bytes = 128;          // an FT232R's transmit FIFO
    bool modem_status_readable = true;     // false: the modem-status request stalls
    // The chip begins playing a write this long after it was submitted (the USB frame it waits for).
    double start_latency_ms = 0.5;
};

// When a bulk write reached the chip, and when the chip took its last byte into the FIFO, which
// is when it was answered.
struct WriteTiming {
    std::chrono::steady_clock::time_point submitted, taken;
};

// What the chip had played when the last bit-mode reset (back to its UART mode) came.
struct PlayAtReset {
    bool reset_seen = false;
    std::size_t samples_written = 0;
    std::size_t samples_played = 0;
};

class EmulatedFt232r {
public:
    // Adds the adapter on bus 1 as device 2; gives nothing when not under umockdev.
    static std::unique_ptr<EmulatedFt232r> Start(const EmulatedAdapter &adapter);
    ~EmulatedFt232r();

    // The bulk writes to the adapter's out endpoint, each as it was submitted.
    std::vector<std::vector<std::uint8_t>> BulkWrites() const;
    std::vector<ControlRequest> ControlRequests() const;
    // How long one sample plays at the divisor last set, in microseconds.
    double SampleMicroseconds() const;
    PlayAtReset PlayedAtLastReset() const;
    // Each bulk write's timing, in the order of BulkWrites.
    std::vector<WriteTiming> WriteTimes() const;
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
