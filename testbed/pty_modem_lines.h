// Modem lines for pseudo-terminals, which have none: a pseudo-terminal's device then answers
// TIOCMBIS, TIOCMBIC, TIOCMGET and TIOCMSET as a serial port does, so that it can stand in for
// one. The bits are kept here for each device, and each change is logged.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The answer to a modem-line request on `fd` when it is a pseudo-terminal's device; nothing for
// any other request or descriptor, which then goes to the device as it is.
std::optional<int> AnswerModemLines(int fd, unsigned long request, void *argument);

struct ModemChange {
    std::string device;  // the pseudo-terminal's path
    int bits;            // its modem bits after the change
};

// The modem bits of the pseudo-terminal at `device`: 0 until a request sets some.
int ModemBits(const std::string &device);
// The changes since the log was last taken; forgets them.
std::vector<ModemChange> TakeModemChanges();
// Every pseudo-terminal's bits back to 0, and the log emptied.
void ForgetModemLines();

}  // namespace testsupport
