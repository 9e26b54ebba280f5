#include "ddsctl/list_input.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace ddsctl {

int OpenListFile(const std::string &path, std::string &failure) {
    struct _stat64 status {};
    if (_stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFDIR) != 0) {
        failure = "it is a folder, not a list";
        return -1;
    }
    // Read as bytes, which the input reader decodes: the C runtime's text mode would cut UTF-16
    // at its first 0x1A byte. No descriptor is handed to another program on Windows.
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) failure = std::strerror(errno);
    return fd;
}

}  // namespace ddsctl
