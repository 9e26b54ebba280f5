#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "tirvo/virtual/output_file.h"

namespace tirvo {

namespace {

// The devices that take whatever is written at once and act on nothing.
bool IsSwallowingDevice(const struct stat &info) {
    if (!S_ISCHR(info.st_mode)) return false;
    for (const char *device : {"/dev/null", "/dev/zero", "/dev/full"}) {
        struct stat known {};
        if (stat(device, &known) == 0 && S_ISCHR(known.st_mode) && known.st_rdev == info.st_rdev) return true;
    }
    return false;
}

const char *KindOf(const struct stat &info) {
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    if (S_ISBLK(info.st_mode)) return "a block device";
    if (S_ISCHR(info.st_mode)) return "a device";
    return "not a regular file";
}

// Why a virtual port does not write to what `info` describes, or nothing when it may.
std::optional<std::string> Refusal(const std::string &path, const struct stat &info) {
    if (S_ISREG(info.st_mode) || IsSwallowingDevice(info)) return std::nullopt;
    return path + ": " + KindOf(info) +
           ", which could keep the port waiting; a virtual port writes to a regular file, /dev/null or /dev/full";
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(const std::string &path, Mode mode, std::string &failure) {
    // Looked at before opening, since opening a FIFO or a terminal can wait or change its lines;
    // whatever is missing here is made as a regular file, or its opening tells why not.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (std::optional<std::string> refusal = Refusal(path, info)) {
            failure = std::move(*refusal);
            return nullptr;
        }
    }
    // Without waiting, should something else have taken the path's place meanwhile; looked at
    // again once open.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (mode == Mode::kAppend ? O_APPEND : O_TRUNC);
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        failure = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::optional<std::string> refusal;
    if (fstat(fd, &info) != 0) {
        refusal = path + ": " + std::strerror(errno);
    } else {
        refusal = Refusal(path, info);
    }
    if (refusal) {
        close(fd);
        failure = std::move(*refusal);
        return nullptr;
    }
    try {
        return std::unique_ptr<OutputFile>(new OutputFile(fd, true, path));
    } catch (...) {
        close(fd);
        throw;
    }
}

std::unique_ptr<OutputFile> OutputFile::StandardError() {
    return std::unique_ptr<OutputFile>(new OutputFile(STDERR_FILENO, false, "standard error"));
}

OutputFile::~OutputFile() {
    if (owned_) close(fd_);
}

long OutputFile::WriteSome(std::string_view text) {
    ssize_t written;
    do {
        written = write(fd_, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    return static_cast<long>(written);
}

}  // namespace tirvo
