#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tirvo {

std::unique_ptr<OutputFile> OutputFile::Open(const std::string &path, Mode mode, std::string &failure) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (mode == Mode::kAppend ? O_APPEND : O_TRUNC);
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        failure = path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(fd, true));
}

std::unique_ptr<OutputFile> OutputFile::StandardError() {
    return std::unique_ptr<OutputFile>(new OutputFile(STDERR_FILENO, false));
}

OutputFile::~OutputFile() {
    if (owned_) close(fd_);
}

void OutputFile::Write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a full disk loses the rest; the port goes on
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tirvo
