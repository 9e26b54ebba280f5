// The reading of input lines on POSIX: a read once the descriptor has something or its end.
#include "process/input_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process/interruption.h"

namespace process {

bool InputReader::ReadMore() {
    if (!WaitForInputUnlessInterrupted(fd_)) return false;
    char buffer[4096];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) {
        Take(std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got == 0) {
        End();
    } else if (errno != EINTR && errno != EAGAIN) {
        failure_ = std::strerror(errno);  // a read error ends the input, and is told
        End();
    }
    return true;
}

}  // namespace process
