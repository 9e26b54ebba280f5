// Watches the ioctl calls that this process makes, for the tests of the real port-line library.
// The test program defines ioctl itself and exports it, so the library's calls come here first.
#pragma once

#include <vector>

namespace testsupport {

struct IoctlCall {
    unsigned long request;
    int bits;  // the modem bits for TIOCMBIS and TIOCMBIC, else 0
};

void StartWatchingIoctl();
std::vector<IoctlCall> StopWatchingIoctl();

}  // namespace testsupport
