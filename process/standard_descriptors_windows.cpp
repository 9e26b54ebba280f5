// On Windows the standard streams are handles, but the C runtime keeps descriptors 0 to 2 for
// them, and the virtual ports' files are opened as the runtime's descriptors too. A program
// started without one of its standard handles (a detached process, a service, `2>&-` in some
// shells) has that descriptor without a handle behind it: it is given the null device instead,
// so that its number can never go to a file the program opens, and writing to it goes nowhere.
#include "process/standard_descriptors.h"

#include <fcntl.h>
#include <io.h>

namespace process {

bool OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // -1 for no handle, -2 for a program without a console.
        if (_get_osfhandle(fd) >= 0) continue;
        const int opened = _open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
        if (opened < 0) return false;
        if (opened != fd) {
            const bool moved = _dup2(opened, fd) == 0;
            _close(opened);
            if (!moved) return false;
        }
    }
    return true;
}

}  // namespace process
