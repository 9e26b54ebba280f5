// The virtual ports' output on Windows: the C runtime's files, in binary mode so that each line
// ends as on every system, with the file's name read as UTF-8. A name that Windows takes for a
// device (COM1.txt, CON) is refused before anything is opened.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "tirvo/virtual/output_file.h"
#include "tirvo/virtual/reserved_device_name.h"
#include "platform/windows_text.h"

namespace tirvo {

std::unique_ptr<OutputFile> OutputFile::Open(const std::string &path, Mode mode, std::string &failure) {
    if (const std::optional<std::string> device = ReservedDeviceName(path)) {
        failure = path + ": the Windows device " + *device +
                  ", not a file; a virtual port writes to a file or NUL";
        return nullptr;
    }
    // A folder cannot take the lines; anything else Windows opens for writing does not wait.
    struct _stat64 status {};
    if (_wstat64(platform::Wide(path).c_str(), &status) == 0 && (status.st_mode & _S_IFDIR) != 0) {
        failure = path + ": a folder, not a file";
        return nullptr;
    }
    const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (mode == Mode::kAppend ? _O_APPEND : _O_TRUNC);
    const int fd = _wopen(platform::Wide(path).c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        failure = path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(fd, true, path));
}

// A program started without a console (from Explorer, the Start menu, an installer's last page)
// has no standard error: the runtime's stream has no descriptor, or its descriptor no handle. The
// log then goes nowhere, into the null device, and the port works as with a console.
std::unique_ptr<OutputFile> OutputFile::StandardError() {
    const int fd = _fileno(stderr);
    if (fd >= 0 && _get_osfhandle(fd) >= 0) return std::unique_ptr<OutputFile>(new OutputFile(fd, false, "standard error"));
    const int nowhere = _open("NUL", _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    return std::unique_ptr<OutputFile>(nowhere >= 0 ? new OutputFile(nowhere, true, "NUL")
                                                    : new OutputFile(fd, false, "standard error"));
}

OutputFile::~OutputFile() {
    if (owned_) _close(fd_);
}

long OutputFile::WriteSome(std::string_view text) {
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(text.size(), 1u << 30));  // an int's worth
    return _write(fd_, text.data(), piece);
}

}  // namespace tirvo
