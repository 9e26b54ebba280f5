#include "tests/support/pseudo_terminal.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        throw std::runtime_error("cannot create a pseudo-terminal");
    }
    device_ = ptsname(master_);
    observer_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings {};
    tcgetattr(observer_, &settings);
    settings.c_cflag &= ~CLOCAL;
    tcsetattr(observer_, TCSANOW, &settings);
}

PseudoTerminal::~PseudoTerminal() {
    close(observer_);
    if (master_ >= 0) close(master_);
}

void PseudoTerminal::Send(const std::string &bytes) const {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
}

void PseudoTerminal::Hangup() {
    close(master_);
    master_ = -1;
}

bool PseudoTerminal::CarrierIgnored() const {
    termios settings {};
    tcgetattr(observer_, &settings);
    return (settings.c_cflag & CLOCAL) != 0;
}

bool PseudoTerminal::Exclusive() const {
    int exclusive = 0;
    ioctl(observer_, TIOCGEXCL, &exclusive);
    return exclusive != 0;
}

bool PseudoTerminal::Locked() const {
    const int fd = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
}

}  // namespace testsupport
