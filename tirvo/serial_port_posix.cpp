// The serial port on POSIX systems: modem-control bits for DTR and RTS, the break condition
// for TXD. Every line change is one ioctl on the open device.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "serial_port.h"

namespace tirvo {

namespace {

class PosixSerialPort final : public LinePort {
public:
    PosixSerialPort(int fd, const termios &previous, std::string path)
        : fd_(fd), previous_(previous), path_(std::move(path)) {}
    ~PosixSerialPort() override {
        tcsetattr(fd_, TCSANOW, &previous_);
        ioctl(fd_, TIOCNXCL);
        close(fd_);  // also releases the flock
    }
    PosixSerialPort(const PosixSerialPort &) = delete;
    PosixSerialPort &operator=(const PosixSerialPort &) = delete;

    void SetDtr(bool high) override { SetModemBit("DTR", TIOCM_DTR, high); }
    void SetRts(bool high) override { SetModemBit("RTS", TIOCM_RTS, high); }
    // Break holds the transmit line at space, its positive voltage; idle is mark, its negative.
    void SetTxd(bool high) override { Check("TXD", ioctl(fd_, high ? TIOCSBRK : TIOCCBRK)); }

private:
    void SetModemBit(const char *line, int bit, bool high) {
        Check(line, ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &bit));
    }

    // A device that stops answering (an adapter pulled out) fails every call from then on; it
    // is told once, and the port's button opens it afresh once it is back.
    void Check(const char *line, int result) {
        if (result == 0 || failure_reported_) return;
        const int error = errno;
        failure_reported_ = true;
        const bool gone = error == EIO || error == ENODEV || error == ENXIO;
        std::fprintf(stderr, "TIRVO: %s: setting %s failed: %s%s\n", path_.c_str(), line,
                     std::strerror(error),
                     gone ? " (the device is gone; press the port's button to open it again)" : "");
    }

    int fd_;
    termios previous_;
    std::string path_;
    bool failure_reported_ = false;
};

std::string Reason(const std::string &path, int error) {
    std::string text = path + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM) {
        text += " (the user needs access to the device, e.g. membership of the dialout group)";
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

    // Non-blocking so that the open does not wait for carrier; blocking again once open.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(Reason(path, errno));
    auto fail = [&](const std::string &reason) {
        close(fd);
        return Failed(reason);
    };
    if (!isatty(fd)) return fail(path + ": not a terminal device");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(Reason(path, errno));
    if (ioctl(fd, TIOCEXCL) != 0) return fail(Reason(path, errno));
    termios previous {};
    if (tcgetattr(fd, &previous) != 0) {
        const int error = errno;
        ioctl(fd, TIOCNXCL);
        return fail(Reason(path, error));
    }
    termios settings = previous;
    settings.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(fd, TCSANOW, &settings) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        tcsetattr(fd, TCSANOW, &previous);
        ioctl(fd, TIOCNXCL);
        return fail(Reason(path, error));
    }
    return Opened(std::make_unique<PosixSerialPort>(fd, previous, path));
}

}  // namespace tirvo
