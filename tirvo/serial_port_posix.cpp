// The serial port on POSIX systems: modem-control bits for DTR and RTS, the break condition
// for TXD. Every line change is one ioctl on the open device: TIOCMBIS or TIOCMBIC of the one line,
// or with lines=both TIOCMSET of both. The inputs are read with TIOCMGET; a received break by the
// driver's break count (TIOCGICOUNT) where it keeps one, else from the bytes read with their errors
// marked.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#endif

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
#include "tirvo/marked_input.h"

namespace tirvo {

namespace {

std::string Reason(const std::string &path, int error);

// An open terminal device. It owns the descriptor from the moment it is opened, and gives back
// whatever the opening has changed when it goes, however the opening ends.
class PosixSerialPort final : public LinePort {
public:
    PosixSerialPort(int fd, std::string path, platform::LineRequests requests)
        : fd_(fd), path_(std::move(path)), requests_(requests) {}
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

    InputLevels ReadInputs() override {
        int bits = 0;
        Check("the input lines", ioctl(fd_, TIOCMGET, &bits), "reading");
        return {(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CAR) != 0};
    }

    bool TakeReceivedBreak() override {
        if (break_watch_ == BreakWatch::kNone) {
            WatchBreaks();
            return false;
        }
#ifdef TIOCGICOUNT
        if (break_watch_ == BreakWatch::kCount) {
            serial_icounter_struct counts {};
            Check("the break count", ioctl(fd_, TIOCGICOUNT, &counts), "reading");
            const bool came = counts.brk != break_count_;
            break_count_ = counts.brk;
            return came;
        }
#endif
        int breaks = 0;
        unsigned char bytes[256];
        for (;;) {
            const ssize_t got = read(fd_, bytes, sizeof bytes);
            if (got > 0) {
                breaks += marked_.Breaks(bytes, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Check("the received bytes", -1, "reading");
            return breaks > 0;
        }
    }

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
    // With lines=both the other modem bits (OUT1, OUT2, loop) are read once and kept, as a PC's
    // UART gates its interrupt by OUT2; DTR and RTS are known low from the opening on.
    void SetModemBit(const char *line, int bit, bool high) {
        if (requests_ == platform::LineRequests::kEach) {
            Check(line, ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &bit));
            return;
        }
        if (!other_bits_) {
            int bits = 0;
            Check(line, ioctl(fd_, TIOCMGET, &bits));
            other_bits_ = bits & ~(TIOCM_DTR | TIOCM_RTS);  // the inputs among them are not set
        }
        int lines = high ? (lines_set_ | bit) : (lines_set_ & ~bit);
        int bits = *other_bits_ | lines;
        Check(line, ioctl(fd_, TIOCMSET, &bits));
        lines_set_ = lines;
    }

    // The break count where the driver keeps one; else every byte that comes in, read as it
    // comes with its errors marked, from now on.
    void WatchBreaks() {
#ifdef TIOCGICOUNT
        serial_icounter_struct counts {};
        if (ioctl(fd_, TIOCGICOUNT, &counts) == 0) {
            break_count_ = counts.brk;
            break_watch_ = BreakWatch::kCount;
            return;
        }
#endif
        termios settings {};
        Check("the received bytes", tcgetattr(fd_, &settings), "reading");
        settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | ISTRIP | IXON | IXOFF | INLCR | ICRNL);
        settings.c_iflag |= PARMRK;
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
        Check("the received bytes", tcsetattr(fd_, TCSANOW, &settings), "reading");
        Check("the received bytes", fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK), "reading");
        tcflush(fd_, TCIFLUSH);
        break_watch_ = BreakWatch::kMarkedBytes;
    }

    // A device that stops answering (an adapter pulled out) fails every call from then on with
    // the same error: one kind of failure, told once; the port's button opens it afresh once it
    // is back.
    void Check(const char *line, int result, const char *doing = "setting") {
        if (result == 0) return;
        const int error = errno;
        const bool gone = error == EIO || error == ENODEV || error == ENXIO;
        // A reading that fails for a reason of its own is told apart from the settings.
        const std::string kind = gone || std::strcmp(doing, "setting") == 0 ? "" : std::string(doing) + " ";
        throw LineFailure(path_ + ": " + kind + "error " + std::to_string(error),
                          path_ + ": " + doing + " " + line + " failed: " + std::strerror(error) +
                              (gone ? " (the device is gone)" : ""));
    }

    enum class BreakWatch { kNone, kCount, kMarkedBytes };

    int fd_;
    std::string path_;
    platform::LineRequests requests_;
    std::optional<int> other_bits_;
    int lines_set_ = 0;
    BreakWatch break_watch_ = BreakWatch::kNone;
    int break_count_ = 0;
    MarkedInput marked_;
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

OpenResult OpenSerialPort(const std::string &path, platform::LineRequests requests) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Failed(Reason(path, errno));
    // Checked before opening, so that opening never has the side effects of a FIFO or a file.
    if (!S_ISCHR(info.st_mode)) return Failed(path + ": not a terminal device");

    // Non-blocking so that the open does not wait for carrier; blocking again once taken.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(Reason(path, errno));
    std::unique_ptr<PosixSerialPort> port;
    try {
        port.reset(new PosixSerialPort(fd, path, requests));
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
