#include "testbed/pty_modem_lines.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace testbed {

namespace {

// The devices of the pseudo-terminals' own side have these major numbers on Linux.
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kLastPtyMajor = 143;

std::mutex lines_mutex;
std::map<dev_t, int> bits_of;

std::optional<dev_t> PseudoTerminalDevice(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
    const unsigned device_major = major(info.st_rdev);
    if (device_major < kFirstPtyMajor || device_major > kLastPtyMajor) return std::nullopt;
    return info.st_rdev;
}

}  // namespace

std::optional<int> AnswerModemLines(int fd, unsigned long request, void *argument) {
    if (request != TIOCMBIS && request != TIOCMBIC && request != TIOCMGET && request != TIOCMSET) return std::nullopt;
    const std::optional<dev_t> device = PseudoTerminalDevice(fd);
    if (!device) return std::nullopt;
    int *const value = static_cast<int *>(argument);
    // ioctl throws nothing: out of memory, the request fails as a device's would.
    try {
        const std::lock_guard<std::mutex> lock(lines_mutex);
        int &bits = bits_of[*device];
        if (request == TIOCMGET) {
            *value = bits;
            return 0;
        }
        if (request == TIOCMBIS) bits |= *value;
        if (request == TIOCMBIC) bits &= ~*value;
        if (request == TIOCMSET) bits = *value;
        return 0;
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
}

int ModemBits(const std::string &device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return 0;
    const std::lock_guard<std::mutex> lock(lines_mutex);
    const auto found = bits_of.find(info.st_rdev);
    return found == bits_of.end() ? 0 : found->second;
}

void ForgetModemLines() {
    const std::lock_guard<std::mutex> lock(lines_mutex);
    bits_of.clear();
}

}  // namespace testbed
