// The serial port on POSIX systems: modem-control bits for DTR and RTS, the break condition
// for TXD. Every line change is one ioctl on the open device.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "tirvo/break_timing.h"
#include "tirvo/line_failure.h"
#include "platform/ports/port_description.h"
#include "platform/ports/port_setting.h"
#include "tirvo/serial_port.h"

namespace tirvo {

namespace {

std::string Reason(const std::string &path, int error);

// An open terminal device. It owns the descriptor from the moment it is opened, and gives back
// whatever the opening has changed when it goes, however the opening ends.
class PosixSerialPort final : public LinePort {
public:
    PosixSerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixSerialPort() override {
        if (settings_changed_) tcsetattr(fd_, TCSANOW, &previous_);
        if (exclusive_) ioctl(fd_, TIOCNXCL);
        close(fd_);  // also releases the flock
    }
    PosixSerialPort(const PosixSerialPort &) = delete;
    PosixSerialPort &operator=(const PosixSerialPort &) = delete;

    void SetDtr(bool high) override { SetModemBit("DTR", TIOCM_DTR, high); }
    void SetRts(bool high) override { SetModemBit("RTS", TIOCM_RTS, high); }
    // Break holds the transmit line at space, its positive voltage; idle is mark, its negative.
    void SetTxd(bool high) override { Check("TXD", ioctl(fd_, high ? TIOCSBRK : TIOCCBRK)); }

    // Takes the port for exclusive use, with carrier and modem status ignored and blocking calls;
    // gives why it cannot, or nothing.
    std::optional<std::string> Take() {
        if (!isatty(fd_)) return path_ + ": not a terminal device";
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return Reason(path_, errno);
        if (ioctl(fd_, TIOCEXCL) != 0) return Reason(path_, errno);
        exclusive_ = true;
        if (tcgetattr(fd_, &previous_) != 0) return Reason(path_, errno);
        termios settings = previous_;
        settings.c_cflag |= CLOCAL | CREAD;
        settings_changed_ = true;
        if (tcsetattr(fd_, TCSANOW, &settings) != 0) return Reason(path_, errno);
        if (fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) return Reason(path_, errno);
        return std::nullopt;
    }

    // The opening's check that the adapter can drive the module: DTR and RTS low, so the module
    // sees no frame, then the break set and cleared once. Gives why the adapter cannot, or
    // nothing; `times` gets how long each change took. A device whose modem lines cannot be set
    // (a pseudo-terminal has none) could never frame a word nor carry its bits.
    std::optional<std::string> CheckLines(OpeningLineTimes &times) {
        const int both = TIOCM_DTR | TIOCM_RTS;
        Nanoseconds start = MonotonicNow();
        if (ioctl(fd_, TIOCMBIC, &both) != 0) {
            const int error = errno;
            return path_ + ": the adapter cannot set DTR and RTS, which frame each word and carry its bits to the module: " +
                   std::strerror(error);
        }
        times.modem_lines = MonotonicNow() - start;
        for (const auto &[request, time] :
             {std::pair{TIOCSBRK, &times.break_set}, std::pair{TIOCCBRK, &times.break_clear}}) {
            start = MonotonicNow();
            if (ioctl(fd_, request) != 0) {
                const int error = errno;
                return path_ + ": the adapter cannot send a break, which drives TXD, the module's clock: " +
                       std::strerror(error);
            }
            *time = MonotonicNow() - start;
        }
        return std::nullopt;
    }

private:
    void SetModemBit(const char *line, int bit, bool high) {
        Check(line, ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &bit));
    }

    // A device that stops answering (an adapter pulled out) fails every call from then on with
    // the same error: one kind of failure, told once; the port's button opens it afresh once it
    // is back.
    void Check(const char *line, int result) {
        if (result == 0) return;
        const int error = errno;
        const bool gone = error == EIO || error == ENODEV || error == ENXIO;
        throw LineFailure(path_ + ": error " + std::to_string(error),
                          path_ + ": setting " + line + " failed: " + std::strerror(error) +
                              (gone ? " (the device is gone)" : ""));
    }

    int fd_;
    std::string path_;
    termios previous_ {};
    bool exclusive_ = false;
    bool settings_changed_ = false;
};

std::string Reason(const std::string &path, int error) {
    std::string text = path + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM) {
        text += " (the user needs access to the device, e.g. membership of the dialout group)";
    } else if (error == ENOENT) {
        text += " (no such port; " + platform::FoundPorts(platform::ListSerialPorts("/")) +
                "; plug in the adapter: ls /dev/serial/by-id/ lists those plugged in)";
    } else if (error == EBUSY || error == EWOULDBLOCK) {
        text += " (another program is using the port)";
    }
    return text;
}

}  // namespace

OpenResult OpenSerialPort(const std::string &path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Failed(Reason(path, errno));
    // Checked before opening, so that opening never has the side effects of a FIFO or a file.
    if (!S_ISCHR(info.st_mode)) return Failed(path + ": not a terminal device");

    // Non-blocking so that the open does not wait for carrier; blocking again once taken.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(Reason(path, errno));
    std::unique_ptr<PosixSerialPort> port;
    try {
        port.reset(new PosixSerialPort(fd, path));
    } catch (...) {
        close(fd);
        throw;
    }
    if (std::optional<std::string> failure = port->Take()) return Failed(std::move(*failure));
    OpeningLineTimes times;
    if (std::optional<std::string> failure = port->CheckLines(times)) return Failed(std::move(*failure));
    if (BreakIsEmulated(times)) return Opened(std::move(port), path + ": " + EmulatedBreakNotice(times));
    if (const std::optional<std::string> faster = platform::BitBangSetting(path, "/")) {
        return Opened(std::move(port), path + ": an FTDI adapter, which loads a frequency about 6 times faster in "
                                              "bit-bang mode: set TIRVO_COMn=" + *faster + " (ddsctl -p " +
                                              *faster + ")");
    }
    return Opened(std::move(port));
}

}  // namespace tirvo
