#include "tests/support/emulated_ft232r.h"

// clang-format off
#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>
// clang-format on
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace testsupport {

// umockdev answers the ioctls on a thread of its own: everything here is under the lock.
struct EmulatedFt232r::State {
    using Clock = std::chrono::steady_clock;
    // One write's samples as the chip plays them: `count` samples of `sample` from `start`.
    struct Played {
        Clock::time_point start;
        std::size_t count;
        Clock::duration sample;
    };

    EmulatedAdapter adapter;
    UMockdevTestbed *testbed = nullptr;
    UMockdevIoctlBase *handler = nullptr;
    mutable std::mutex lock;
    std::vector<std::vector<std::uint8_t>> bulk_writes;
    std::vector<ControlRequest> control_requests;
    std::deque<UMockdevIoctlData *> completed;  // submitted URBs, waiting to be reaped
    bool driver_bound = true;
    int writes_until_gone = -1;  // -1: never
    bool gone = false;
    Clock::duration sample = std::chrono::microseconds(1);  // set by the baud divisor
    double sample_microseconds = 0;
    Clock::time_point play_end{};  // when the last sample written has played
    std::vector<Played> played;
    std::vector<WriteTiming> write_times;
    PlayAtReset at_reset;
};

namespace {

std::string Hex(const std::vector<std::uint8_t> &bytes) {
    std::string text;
    char two[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(two, sizeof two, "%02x", byte);
        text += two;
    }
    return text;
}

// The device descriptor, then the one configuration: a vendor interface with a bulk endpoint
// in (0x81) and out (0x02) of 64 bytes each.
std::vector<std::uint8_t> Descriptors(std::uint16_t release) {
    return {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, 0x03, 0x04, 0x01, 0x60,
            static_cast<std::uint8_t>(release & 0xff), static_cast<std::uint8_t>(release >> 8), 0x01, 0x02, 0x03, 0x01,
            0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0x80, 0x2d,
            0x09, 0x04, 0x00, 0x00, 0x02, 0xff, 0xff, 0xff, 0x02,
            0x07, 0x05, 0x81, 0x02, 0x40, 0x00, 0x00,
            0x07, 0x05, 0x02, 0x02, 0x40, 0x00, 0x00};
}

// A string descriptor: the language list for index 0, else the text in UTF-16LE.
std::vector<std::uint8_t> StringDescriptor(std::uint8_t index, const std::string &serial) {
    if (index == 0) return {0x04, 0x03, 0x09, 0x04};
    const std::string text = index == 1 ? "FTDI" : index == 2 ? "FT232R USB UART" : serial;
    std::vector<std::uint8_t> descriptor{static_cast<std::uint8_t>(2 + 2 * text.size()), 0x03};
    for (const char c : text) {
        descriptor.push_back(static_cast<std::uint8_t>(c));
        descriptor.push_back(0);
    }
    return descriptor;
}

// The baud rate that an R-type chip's divisor request sets: 3 MHz over a divisor of whole
// steps and eighths, the eighths coded in the value's top two bits and the index's lowest;
// divisors 0 and 1 stand for 3 and 2 MHz.
double BaudOfDivisor(std::uint16_t value, std::uint16_t index) {
    static constexpr int kEighths[8] = {0, 4, 2, 1, 3, 5, 6, 7};
    const int whole = value & 0x3fff;
    const int code = (value >> 14) | ((index & 0x01) << 2);
    if (whole == 0 && code == 0) return 3e6;
    if (whole == 1 && code == 0) return 2e6;
    return 3e6 / (whole + kEighths[code] / 8.0);
}

void SetClock(EmulatedFt232r::State &state, const ControlRequest &request) {
    const double baud = BaudOfDivisor(request.value, request.index);
    state.sample_microseconds = 1e6 / (baud * state.adapter.samples_per_baud);
    state.sample = std::chrono::duration_cast<EmulatedFt232r::State::Clock::duration>(
        std::chrono::duration<double, std::micro>(state.sample_microseconds));
}

std::size_t PlayedBy(const EmulatedFt232r::State &state, EmulatedFt232r::State::Clock::time_point when) {
    std::size_t played = 0;
    for (const auto &write : state.played) {
        if (when <= write.start) continue;
        played += std::min<std::size_t>(write.count, static_cast<std::size_t>((when - write.start) / write.sample));
    }
    return played;
}

// Queues a write's samples behind those still playing, and gives the time the chip takes the
// write's last byte into its FIFO, which is when the write is answered.
EmulatedFt232r::State::Clock::time_point Play(EmulatedFt232r::State &state, std::size_t count) {
    using Clock = EmulatedFt232r::State::Clock;
    const Clock::time_point now = Clock::now();
    const auto latency = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(state.adapter.start_latency_ms));
    const Clock::time_point start = std::max(now + latency, state.play_end);
    state.played.push_back({start, count, state.sample});
    state.play_end = start + state.sample * static_cast<long>(count);
    const Clock::time_point taken =
        std::max(now, state.play_end - state.sample * static_cast<long>(state.adapter.fifo_bytes));
    state.write_times.push_back({now, taken});
    return taken;
}

void Complete(UMockdevIoctlClient *client, long result, int error) { umockdev_ioctl_client_complete(client, result, error); }

// Fills in a control URB's answer and gives its status.
int AnswerControl(EmulatedFt232r::State &state, const std::uint8_t *setup, std::uint8_t *data, int length,
                  int &actual) {
    const ControlRequest request{setup[0], setup[1], static_cast<std::uint16_t>(setup[2] | setup[3] << 8),
                                 static_cast<std::uint16_t>(setup[4] | setup[5] << 8)};
    state.control_requests.push_back(request);
    actual = 0;
    if (request.type == 0x80 && request.request == 0x06 && (request.value >> 8) == 0x03) {
        const std::vector<std::uint8_t> text = StringDescriptor(request.value & 0xff, state.adapter.serial);
        actual = std::min(length, static_cast<int>(text.size()));
        std::memcpy(data, text.data(), static_cast<std::size_t>(actual));
        return 0;
    }
    if (request.type == 0x40 && request.request == 0x0b && state.adapter.refuses_bit_bang && request.value != 0) {
        return -EPIPE;
    }
    if (request.type == 0x40 && request.request == 0x03) SetClock(state, request);
    if (request.type == 0x40 && request.request == 0x0b && (request.value >> 8) == 0) {
        std::size_t written = 0;
        for (const auto &write : state.played) written += write.count;
        state.at_reset = {true, written, PlayedBy(state, EmulatedFt232r::State::Clock::now())};
    }
    if (request.type == 0xc0 && request.request == 0x05) {  // the modem status
        if (!state.adapter.modem_status_readable) return -EPIPE;
        actual = std::min(length, 2);
        const bool empty = EmulatedFt232r::State::Clock::now() >= state.play_end;
        const std::uint8_t status[2] = {0x01, static_cast<std::uint8_t>(empty ? 0x60 : 0x00)};
        std::memcpy(data, status, static_cast<std::size_t>(actual));
        return 0;
    }
    if (request.type == 0xc0) {  // a read of the pins, the latency timer
        actual = std::min(length, 2);
        std::memset(data, 0, static_cast<std::size_t>(actual));
    }
    return 0;
}

gboolean HandleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer user_data) {
    auto &state = *static_cast<EmulatedFt232r::State *>(user_data);
    std::unique_lock<std::mutex> held(state.lock);
    UMockdevIoctlData *argument = umockdev_ioctl_client_get_arg(client);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData *caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(guint32), nullptr);
        *reinterpret_cast<guint32 *>(caps->data) = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        umockdev_ioctl_data_unref(caps);
        Complete(client, 0, 0);
        return TRUE;
    }
    case USBDEVFS_GETDRIVER: {
        if (!state.driver_bound) {
            Complete(client, -1, ENODATA);
            return TRUE;
        }
        UMockdevIoctlData *driver = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), nullptr);
        std::strcpy(reinterpret_cast<usbdevfs_getdriver *>(driver->data)->driver, "ftdi_sio");
        umockdev_ioctl_data_unref(driver);
        Complete(client, 0, 0);
        return TRUE;
    }
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData *call = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), nullptr);
        const int code = reinterpret_cast<usbdevfs_ioctl *>(call->data)->ioctl_code;
        umockdev_ioctl_data_unref(call);
        if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            const bool was_bound = state.driver_bound;
            state.driver_bound = false;
            Complete(client, was_bound ? 0 : -1, was_bound ? 0 : ENODATA);
        } else if (code == static_cast<int>(USBDEVFS_CONNECT)) {
            state.driver_bound = true;
            Complete(client, 0, 0);
        } else {
            Complete(client, -1, ENOTTY);
        }
        return TRUE;
    }
    case USBDEVFS_CLAIMINTERFACE:
        if (state.adapter.claimed_elsewhere) {
            Complete(client, -1, EBUSY);
        } else {
            Complete(client, 0, 0);
        }
        return TRUE;
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_RESET:
    case USBDEVFS_CLEAR_HALT:
        Complete(client, 0, 0);
        return TRUE;
    case USBDEVFS_SUBMITURB: {
        if (state.gone) {
            Complete(client, -1, ENODEV);
            return TRUE;
        }
        UMockdevIoctlData *urb_data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), nullptr);
        auto *urb = reinterpret_cast<usbdevfs_urb *>(urb_data->data);
        UMockdevIoctlData *buffer = umockdev_ioctl_data_resolve(urb_data, G_STRUCT_OFFSET(usbdevfs_urb, buffer),
                                                                static_cast<gsize>(urb->buffer_length), nullptr);
        auto *bytes = static_cast<std::uint8_t *>(static_cast<void *>(buffer->data));
        urb->status = 0;
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
            int actual = 0;
            urb->status = AnswerControl(state, bytes, bytes + 8, urb->buffer_length - 8, actual);
            urb->actual_length = actual;
        } else if (urb->endpoint == 0x02) {
            state.bulk_writes.emplace_back(bytes, bytes + urb->buffer_length);
            urb->actual_length = urb->buffer_length;
            if (state.writes_until_gone > 0 && --state.writes_until_gone == 0) state.gone = true;
            // The chip takes the write as its FIFO makes room: this thread, the emulated bus,
            // is held meanwhile, as the host's bulk transfer is.
            const auto taken = Play(state, static_cast<std::size_t>(urb->buffer_length));
            held.unlock();
            std::this_thread::sleep_until(taken);
            held.lock();
        } else {  // a read: the two modem-status bytes alone, no data
            const std::uint8_t status[2] = {0x01, 0x60};
            urb->actual_length = std::min(urb->buffer_length, 2);
            std::memcpy(bytes, status, static_cast<std::size_t>(urb->actual_length));
        }
        umockdev_ioctl_data_unref(buffer);
        state.completed.push_back(urb_data);
        Complete(client, 0, 0);
        return TRUE;
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
        if (state.completed.empty()) {
            Complete(client, -1, state.gone ? ENODEV : EAGAIN);
            return TRUE;
        }
        UMockdevIoctlData *urb_data = state.completed.front();
        state.completed.pop_front();
        UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(gpointer), nullptr);
        umockdev_ioctl_data_set_ptr(pointer, 0, urb_data);
        umockdev_ioctl_data_unref(pointer);
        umockdev_ioctl_data_unref(urb_data);
        Complete(client, 0, 0);
        return TRUE;
    }
    case USBDEVFS_DISCARDURB:
        Complete(client, -1, EINVAL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

}  // namespace testsupport

#if defined(__SANITIZE_THREAD__)
// umockdev and GLib, not built with ThreadSanitizer, hand each ioctl between the caller and their
// worker thread through locks and sockets of their own, which ThreadSanitizer does not see: the
// races it would find inside them are theirs. The emulation's own state is under its mutex, seen.
// Their calls are not watched at all (called_from_lib) rather than their races suppressed: a
// suppression is looked up only once the race is symbolised, and the symboliser's first run walks
// the loaded libraries under the loader's lock and calls umockdev's lstat, which takes the
// loader's other lock, while the test's thread may be loading the port-line library with the two
// taken the other way round; a race found on umockdev's thread at that moment stopped both.
extern "C" const char *__tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so\ncalled_from_lib:libgobject-2.0.so\ncalled_from_lib:libgio-2.0.so\n"
           "called_from_lib:libumockdev.so\ncalled_from_lib:libumockdev-preload.so\n";
}
#endif

namespace testsupport {

bool UnderUmockdev(std::string &why_not) {
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr) return true;
    why_not = "not under umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0), which ctest gives it";
    return false;
}

std::unique_ptr<EmulatedFt232r> EmulatedFt232r::Start(const EmulatedAdapter &adapter) {
    std::string why_not;
    if (!UnderUmockdev(why_not)) return nullptr;
    std::unique_ptr<EmulatedFt232r> emulated(new EmulatedFt232r);
    emulated->state_ = std::make_unique<State>();
    State &state = *emulated->state_;
    state.adapter = adapter;
    state.driver_bound = !adapter.claimed_elsewhere;  // a program that claimed it took it from the driver
    state.testbed = umockdev_testbed_new();
    state.handler = umockdev_ioctl_base_new();
    g_signal_connect(state.handler, "handle-ioctl", G_CALLBACK(HandleIoctl), &state);
    if (!umockdev_testbed_attach_ioctl(state.testbed, kNode, state.handler, nullptr)) return nullptr;
    char release[8];
    std::snprintf(release, sizeof release, "%04x", adapter.chip_release);
    const std::string description = std::string("P: /devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                                                 "N: bus/usb/001/002\n"
                                                 "E: SUBSYSTEM=usb\n"
                                                 "E: DEVTYPE=usb_device\n"
                                                 "E: DRIVER=usb\n"
                                                 "E: BUSNUM=001\n"
                                                 "E: DEVNUM=002\n"
                                                 "E: DEVNAME=/dev/bus/usb/001/002\n"
                                                 "A: busnum=1\\n\n"
                                                 "A: devnum=2\\n\n"
                                                 "A: speed=12\\n\n"
                                                 "A: bConfigurationValue=1\\n\n"
                                                 "A: idVendor=0403\\n\n"
                                                 "A: idProduct=6001\\n\n"
                                                 "A: bcdDevice=") +
                                     release + "\\n\n" + "A: serial=" + adapter.serial + "\\n\n" +
                                     "H: descriptors=" + Hex(Descriptors(adapter.chip_release)) + "\n";
    if (!umockdev_testbed_add_from_string(state.testbed, description.c_str(), nullptr)) return nullptr;
    return emulated;
}

EmulatedFt232r::~EmulatedFt232r() {
    if (!state_) return;
    if (state_->testbed) umockdev_testbed_detach_ioctl(state_->testbed, kNode, nullptr);
    {
        const std::lock_guard<std::mutex> held(state_->lock);
        for (UMockdevIoctlData *urb : state_->completed) umockdev_ioctl_data_unref(urb);
        state_->completed.clear();
    }
    if (state_->handler) g_object_unref(state_->handler);
    if (state_->testbed) g_object_unref(state_->testbed);
}

std::vector<std::vector<std::uint8_t>> EmulatedFt232r::BulkWrites() const {
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->bulk_writes;
}

std::vector<ControlRequest> EmulatedFt232r::ControlRequests() const {
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->control_requests;
}

double EmulatedFt232r::SampleMicroseconds() const {
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->sample_microseconds;
}

std::vector<WriteTiming> EmulatedFt232r::WriteTimes() const {
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->write_times;
}

PlayAtReset EmulatedFt232r::PlayedAtLastReset() const {
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->at_reset;
}

bool EmulatedFt232r::KernelDriverBound() const {
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->driver_bound;
}

void EmulatedFt232r::PullOut() {
    const std::lock_guard<std::mutex> held(state_->lock);
    state_->gone = true;
}

void EmulatedFt232r::PullOutAfter(int writes) {
    const std::lock_guard<std::mutex> held(state_->lock);
    state_->writes_until_gone = writes;
}

}  // namespace testsupport
