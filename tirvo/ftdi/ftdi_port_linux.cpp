#include <fcntl.h>
#include <ftdi.h>
#include <libusb.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tirvo/debug_output.h"
#include "tirvo/ftdi/bit_bang_stream.h"
#include "tirvo/ftdi/ftdi_port.h"
#include "tirvo/ftdi/sample_clock.h"
#include "tirvo/line_failure.h"

namespace tirvo {

namespace {

using Clock = std::chrono::steady_clock;

// The rate at which the opening measures the chip's sample clock, for a chip whose FIFO holds
// 128 bytes: 0.1 ms a sample at 16 samples a bit time, 0.4 ms at 4. A larger FIFO is measured at
// a rate as many times higher, so that filling it takes no longer.
constexpr double kMeasuringBaud = 625;
constexpr std::size_t kMeasuringFifo = 128;
// Samples timed at the measuring rate after the FIFO is full, in writes of 512: some 154 ms at
// 0.1 ms a sample, long against the USB frame (1 ms) that the end of a write is seen in and
// against a busy host's late look at it.
constexpr std::size_t kTimedSamples = 1536;
constexpr std::size_t kTimedWrites = 3;
// One write is at most this long, which libftdi sends as one bulk transfer.
constexpr std::size_t kWriteLimit = 4096;
// A full-speed USB frame: a write's first samples may wait for the next one.
constexpr auto kUsbFrame = std::chrono::milliseconds(1);
// The modem status's transmitter-empty bit, as libftdi gives the two status bytes.
constexpr unsigned short kTransmitterEmpty = 0x4000;

constexpr const char *kUdevRule = "/usr/lib/udev/rules.d/70-dds-ftdi.rules";

struct FtdiFree {
    void operator()(ftdi_context *context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, FtdiFree>;

// Which adapter a setting names.
struct Wanted {
    std::optional<std::string> serial;
    std::optional<std::pair<int, int>> place;  // bus, device
};

// A bus or device number as sysfs writes busnum and devnum: decimal digits alone, no sign or
// blank, leading zeros allowed as in /dev/bus/usb/001/002; within `most`.
std::optional<int> ReadPlaceNumber(std::string_view text, int most) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const int number = std::stoi(std::string(text));
    if (number < 1 || number > most) return std::nullopt;
    return number;
}

// Bus numbers are libusb's 8 bits (Linux gives 1 to 63); device addresses are USB's, 1 to 127.
constexpr int kMostBus = 255;
constexpr int kMostDevice = 127;
// A USB string descriptor holds at most 126 characters: no serial is longer.
constexpr std::size_t kLongestSerial = 126;

std::optional<Wanted> ReadWanted(const std::string &target) {
    if (target == "ftdi") return Wanted{};
    const std::string rest = target.substr(5);
    if (rest.empty()) return std::nullopt;
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        if (rest.size() > kLongestSerial) return std::nullopt;
        return Wanted{rest, std::nullopt};
    }
    const std::optional<int> bus = ReadPlaceNumber(std::string_view(rest).substr(0, colon), kMostBus);
    const std::optional<int> device = ReadPlaceNumber(std::string_view(rest).substr(colon + 1), kMostDevice);
    if (!bus || !device) return std::nullopt;
    return Wanted{std::nullopt, std::pair{*bus, *device}};
}

// The setting in a refusal: quoted, and cut where it is too long to be read.
std::string QuotedSetting(const std::string &target) {
    constexpr std::size_t kShown = 40;
    return "\"" + (target.size() > kShown ? target.substr(0, kShown) + "...\" (cut)" : target + "\"");
}

std::string NodePath(libusb_device *device) {
    char path[32];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u", libusb_get_bus_number(device),
                  libusb_get_device_address(device));
    return path;
}

std::string Place(libusb_device *device) {
    return std::to_string(libusb_get_bus_number(device)) + ":" + std::to_string(libusb_get_device_address(device));
}

std::string Serial(ftdi_context *context, libusb_device *device) {
    char serial[128] = "";
    if (ftdi_usb_get_strings2(context, device, nullptr, 0, nullptr, 0, serial, sizeof serial) < 0) return {};
    return serial;
}

// The chip's transmit FIFO, the samples it still plays after a write has returned; where a chip
// is not known, the largest of any.
std::size_t TransmitFifo(ftdi_chip_type type) {
    switch (type) {
    case TYPE_BM:
    case TYPE_2232C:
    case TYPE_R:
        return 128;
    case TYPE_230X:
        return 512;
    case TYPE_232H:
        return 1024;
    case TYPE_4232H:
        return 2048;
    default:
        return 4096;
    }
}

using Seconds = std::chrono::duration<double>;

// Sets the rate of the chip's sample clock. libftdi takes a rate asked for while bit-bang mode is
// on for one of its own 4-times scale; the divisor wanted here is the rate's own.
bool SetBaud(ftdi_context *context, double baud) {
    const int bit_bang = context->bitbang_enabled;
    context->bitbang_enabled = 0;
    const bool set = ftdi_set_baudrate(context, static_cast<int>(baud)) == 0;
    context->bitbang_enabled = bit_bang;
    return set;
}

// Plays idle samples at the rate set and times them: the first write fills the chip's FIFO, so
// the chip takes each write after it only as fast as it plays, and the time from the first
// write's return to the last's is the playing time of the writes after the first, whatever the
// USB round trip costs. A host that sees the last return late makes the timing long, one that
// sees the first late makes it short (the FIFO plays on meanwhile): the longer the run, the less
// either weighs.
std::optional<double> MeasureSampleSeconds(ftdi_context *context, std::size_t fifo, std::size_t timed) {
    const std::uint8_t idle = PinByte(false, false, false);
    std::vector<std::uint8_t> filling(fifo + timed / 48, idle);
    std::vector<std::uint8_t> timing(timed / kTimedWrites, idle);
    auto write = [context](std::vector<std::uint8_t> &samples) {
        return ftdi_write_data(context, samples.data(), static_cast<int>(samples.size())) ==
               static_cast<int>(samples.size());
    };
    if (!write(filling)) return std::nullopt;
    const Clock::time_point filled = Clock::now();
    for (std::size_t run = 0; run < kTimedWrites; ++run) {
        if (!write(timing)) return std::nullopt;
    }
    return Seconds(Clock::now() - filled).count() / static_cast<double>(timing.size() * kTimedWrites);
}

std::string Microseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    return text;
}

std::string NoAccess(const std::string &target, const std::string &node, int error) {
    return target + ": no access to the adapter's USB device " + node + " (" + std::strerror(error) +
           "): the udev rule " + kUdevRule +
           " that the package installs gives it to the person at the machine; plug the adapter in again "
           "after installing, or run the program as that person";
}

class FtdiPort final : public LinePort {
public:
    // `playing_until`: when the chip has played what the opening sent it.
    FtdiPort(Context context, std::string name, double sample_milliseconds, std::size_t fifo,
             Clock::time_point playing_until)
        : context_(std::move(context)),
          name_(std::move(name)),
          stream_(sample_milliseconds),
          fifo_(fifo),
          played_by_(playing_until) {}
    ~FtdiPort() override {
        try {
            Close();
        } catch (...) {
            // the program ends without closing the port: nobody is left to tell
        }
    }
    FtdiPort(const FtdiPort &) = delete;
    FtdiPort &operator=(const FtdiPort &) = delete;

    void SetDtr(bool high) override { stream_.SetDtr(high); }
    void SetRts(bool high) override { stream_.SetRts(high); }
    void SetTxd(bool high) override { stream_.SetTxd(high); }

    bool TakePause(double milliseconds) override {
        CheckWorking();
        const bool was_in_frame = stream_.InFrame();
        stream_.Pause(milliseconds);
        // A caller that never asks how its calls went (LASTERROR) gets each word written as its
        // frame ends, even when the write limit has already taken the whole frame but its end;
        // one that asks gets everything up to the question in one write.
        const bool frame_ended = was_in_frame && !stream_.InFrame();
        if (!caller_asks_ && frame_ended) WriteHeld();
        while (stream_.pending() >= kWriteLimit) Write(stream_.Take(kWriteLimit));
        return true;
    }

    void Flush() override {
        caller_asks_ = true;
        CheckWorking();
        stream_.Settle();
        WriteHeld();
        std::this_thread::sleep_until(played_by_);
    }

    void Close() override {
        if (!context_) return;
        std::optional<LineFailure> failure;
        if (!failure_) {
            try {  // the stream's last samples go out first
                stream_.Settle();
                WriteHeld();
                WaitUntilPlayed();
            } catch (const LineFailure &write_failure) {
                failure = write_failure;
            }
        }
        // Back in UART mode, and the interface released, which gives the adapter back to the
        // kernel's serial driver.
        if (!failure_) ftdi_set_bitmode(context_.get(), 0, BITMODE_RESET);
        ftdi_usb_close(context_.get());
        context_.reset();
        if (failure) throw *failure;
    }

private:
    // The chip still plays up to a FIFO's worth of samples after the last write has returned, and
    // the bit-mode reset would cut them: the closing waits until its modem status says the
    // transmitter is empty, for at most twice the FIFO's playing time after the stream's own end;
    // where the status cannot be read, until the stream's end, or a FIFO's playing time after the
    // last write returned where that is later, and one USB frame more, for the frame that the
    // first samples of a write may have waited for.
    void WaitUntilPlayed() {
        std::this_thread::sleep_until(played_by_);
        const auto fifo_playing = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(stream_.sample_milliseconds() * static_cast<double>(fifo_)));
        const Clock::time_point bound = played_by_ + 2 * fifo_playing + 2 * kUsbFrame;
        for (;;) {
            unsigned short status = 0;
            if (ftdi_poll_modem_status(context_.get(), &status) < 0) {
                // Once the last write has returned the chip holds at most a FIFO's worth: that
                // bounds a start of play later than the stream's own count (a busy bus, a host
                // that saw the write go out late).
                std::this_thread::sleep_until(std::max(played_by_, last_return_ + fifo_playing) + kUsbFrame);
                return;
            }
            if ((status & kTransmitterEmpty) != 0 || Clock::now() >= bound) return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void CheckWorking() const {
        if (failure_) throw *failure_;
    }

    void WriteHeld() {
        while (stream_.pending() > 0) Write(stream_.Take(kWriteLimit));
    }

    void Write(const std::vector<std::uint8_t> &samples) {
        if (samples.empty()) return;
        const Clock::time_point start = Clock::now();
        const int written = ftdi_write_data(context_.get(), samples.data(), static_cast<int>(samples.size()));
        if (written != static_cast<int>(samples.size())) {
            failure_ = LineFailure(name_ + ": stopped", name_ + ": the adapter stopped taking the stream: " +
                                                            ftdi_get_error_string(context_.get()) +
                                                            " (the adapter is gone, or no longer answers)");
            throw *failure_;
        }
        const auto duration = std::chrono::duration<double, std::milli>(stream_.sample_milliseconds() *
                                                                        static_cast<double>(samples.size()));
        played_by_ = std::max(played_by_, start) + std::chrono::duration_cast<Clock::duration>(duration);
        last_return_ = Clock::now();
    }

    Context context_;
    std::string name_;
    BitBangStream stream_;
    std::size_t fifo_;
    bool caller_asks_ = false;
    std::optional<LineFailure> failure_;
    Clock::time_point played_by_;
    Clock::time_point last_return_{};  // when the last write returned: its last byte was in the FIFO
};

// Finds the adapter the setting names among the FTDI devices on the machine.
struct Found {
    libusb_device *device = nullptr;
    std::string failure;
};

Found FindAdapter(ftdi_context *context, ftdi_device_list *list, const std::string &target, const Wanted &wanted) {
    std::string present;
    for (ftdi_device_list *entry = list; entry != nullptr; entry = entry->next) {
        libusb_device *device = entry->dev;
        const std::string place = Place(device);
        if (wanted.place) {
            if (libusb_get_bus_number(device) == wanted.place->first &&
                libusb_get_device_address(device) == wanted.place->second) {
                return {device, {}};
            }
        } else if (wanted.serial) {
            const std::string serial = Serial(context, device);
            if (serial == *wanted.serial) return {device, {}};
            present += (present.empty() ? "" : ", ") + (serial.empty() ? "ftdi:" + place : "ftdi:" + serial);
            continue;
        } else {
            return {device, {}};
        }
        present += (present.empty() ? "" : ", ") + ("ftdi:" + place);
    }
    return {nullptr, target + ": no such FTDI adapter (" + (present.empty() ? "none found" : "found: " + present) + ")"};
}

}  // namespace

OpenResult OpenFtdiPort(const std::string &target) {
    const std::optional<Wanted> wanted = ReadWanted(target);
    if (!wanted) return Failed(QuotedSetting(target) + ": an FTDI adapter is ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE");
    Context context(ftdi_new());
    if (!context) return Failed(target + ": libftdi cannot start");
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;

    ftdi_device_list *list = nullptr;
    if (ftdi_usb_find_all(context.get(), &list, 0, 0) < 0) {
        return Failed(target + ": cannot look for FTDI adapters: " + ftdi_get_error_string(context.get()));
    }
    const Found found = FindAdapter(context.get(), list, target, *wanted);
    if (!found.device) {
        ftdi_list_free(&list);
        return Failed(found.failure);
    }
    const std::string node = NodePath(found.device);
    const int opened = ftdi_usb_open_dev(context.get(), found.device);
    ftdi_list_free(&list);
    if (opened == -5) {
        return Failed(target + ": the adapter is busy: another program has claimed it (" +
                      ftdi_get_error_string(context.get()) + ")");
    }
    if (opened < 0) {
        // libftdi does not say why the device would not open; the device node does.
        const int fd = open(node.c_str(), O_RDWR | O_CLOEXEC);
        const int error = errno;
        if (fd >= 0) close(fd);
        if (fd < 0 && (error == EACCES || error == EPERM)) return Failed(NoAccess(target, node, error));
        return Failed(target + ": cannot open the adapter: " + ftdi_get_error_string(context.get()));
    }

    auto fail = [&](const std::string &reason) {
        ftdi_usb_close(context.get());
        return Failed(target + ": " + reason);
    };
    if (context->type == TYPE_AM) return fail("the adapter's chip (FT8U232AM) has no bit-bang mode; use its COM port");
    const std::size_t fifo = TransmitFifo(context->type);
    const double scale = static_cast<double>(std::max<std::size_t>(1, fifo / kMeasuringFifo));
    if (!SetBaud(context.get(), kMeasuringBaud * scale) ||
        ftdi_write_data_set_chunksize(context.get(), kWriteLimit) < 0) {
        return fail(std::string("cannot set the adapter's clock: ") + ftdi_get_error_string(context.get()));
    }
    const double measuring_baud = context->baudrate;
    if (ftdi_set_bitmode(context.get(), kLinePins, BITMODE_BITBANG) < 0) {
        return fail(std::string("the adapter cannot bit-bang: ") + ftdi_get_error_string(context.get()) +
                    "; use its COM port");
    }
    // The module sees no frame: all three lines at 0, and they stay so while the clock is timed.
    const std::uint8_t idle = PinByte(false, false, false);
    if (ftdi_write_data(context.get(), &idle, 1) != 1) {
        return fail(std::string("cannot set the adapter's pins: ") + ftdi_get_error_string(context.get()));
    }
    const std::optional<double> measured =
        MeasureSampleSeconds(context.get(), fifo, kTimedSamples * static_cast<std::size_t>(scale));
    if (!measured) {
        return fail(std::string("cannot time the adapter's clock: ") + ftdi_get_error_string(context.get()));
    }
    // What the chip still plays of the measuring run, at most its FIFO.
    const Clock::time_point playing_until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(*measured * static_cast<double>(fifo)));
    const int samples_per_baud = SamplesPerBaud(*measured, measuring_baud);
    // The divisor gives a rate near the one asked for, higher or lower: a higher one is asked again
    // a little lower, until a sample is no shorter than the pause it stands for.
    double asked = WantedBaud(samples_per_baud);
    for (int tries = 0;; ++tries) {
        if (!SetBaud(context.get(), asked)) {
            return fail(std::string("cannot set the adapter's clock: ") + ftdi_get_error_string(context.get()));
        }
        if (context->baudrate <= WantedBaud(samples_per_baud) || tries == 4) break;
        asked *= WantedBaud(samples_per_baud) / context->baudrate * 0.999;
    }
    const double sample_seconds = SampleSeconds(samples_per_baud, context->baudrate);
    if (sample_seconds < kWantedSampleSeconds) {
        return fail("the adapter's clock cannot be set for samples of " + Microseconds(kWantedSampleSeconds));
    }
    WriteDebugLine(target + ": the adapter's sample clock, measured: " + Microseconds(*measured) + " a sample at " +
                   std::to_string(static_cast<int>(measuring_baud)) + " baud, " + std::to_string(samples_per_baud) +
                   " samples a bit time; set to " + std::to_string(context->baudrate) + " baud, " +
                   Microseconds(*measured * measuring_baud / context->baudrate) + " a sample");
    const double sample_milliseconds = sample_seconds * 1e3;
    return Opened(std::make_unique<FtdiPort>(std::move(context), target, sample_milliseconds, fifo, playing_until));
}

}  // namespace tirvo
