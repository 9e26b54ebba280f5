// Watches the ioctl calls that this process makes, for the tests of the real port-line library,
// and stands in for an adapter that refuses a request or is slow at it.
// The test program links the interposer (testbed/ioctl_interposer.h) and exports its ioctl, so the
// library's calls come here first.
#pragma once

#include <chrono>
#include <vector>

namespace testsupport {

struct IoctlCall {
    unsigned long request;
    int bits;  // the modem bits for TIOCMBIS, TIOCMBIC and TIOCMSET, else 0
};

void StartWatchingIoctl();
std::vector<IoctlCall> StopWatchingIoctl();

// From now on, calls with `request` fail with `error` and never reach the device.
void FailIoctl(unsigned long request, int error);
// From now on, calls with `request` take `delay` before they reach the device.
void SlowIoctl(unsigned long request, std::chrono::milliseconds delay);
// From now on, pseudo-terminals answer the modem-line requests as a serial port does
// (testbed/pty_modem_lines.h), after any refusal or delay set for them here.
void GiveModemLinesToPseudoTerminals();
// Every call reaches the device at once again, and pseudo-terminals have no modem lines.
void RestoreIoctl();

}  // namespace testsupport
