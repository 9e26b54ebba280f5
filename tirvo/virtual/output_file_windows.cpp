// The virtual ports' output on Windows: the C runtime's files, in binary mode so that each line
// ends as on every system, with the file's name read as UTF-8.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output_file.h"
#include "windows_text.h"

namespace tirvo {

std::unique_ptr<OutputFile> OutputFile::Open(const std::string &path, Mode mode, std::string &failure) {
    const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (mode == Mode::kAppend ? _O_APPEND : _O_TRUNC);
    const int fd = _wopen(Wide(path).c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        failure = path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(fd, true));
}

std::unique_ptr<OutputFile> OutputFile::StandardError() {
    return std::unique_ptr<OutputFile>(new OutputFile(_fileno(stderr), false));
}

OutputFile::~OutputFile() {
    if (owned_) _close(fd_);
}

void OutputFile::Write(std::string_view text) {
    while (!text.empty()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(text.size(), 1u << 30));
        const int written = _write(fd_, text.data(), piece);
        if (written <= 0) return;  // a full disk loses the rest; the port goes on
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tirvo
