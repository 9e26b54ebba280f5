#include "ddsctl/list_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ddsctl {

int OpenListFile(const std::string &path, std::string &failure) {
    // Without O_NONBLOCK, the opening of a FIFO waits for its writer, and no signal ends that.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        failure = "it is a folder, not a list";
        return -1;
    }
    // The reading itself waits for what comes, as on standard input.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        failure = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace ddsctl
