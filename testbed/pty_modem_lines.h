// Modem lines for pseudo-terminals, which have none: a pseudo-terminal's device then answers
// TIOCMBIS, TIOCMBIC, TIOCMGET and TIOCMSET as a serial port does, so that it can stand in for
// one. The bits are kept here for each device.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace testbed {

// The answer to a modem-line request on `fd` when it is a pseudo-terminal's device; nothing for
// any other request or descriptor, which then goes to the device as it is.
std::optional<int> AnswerModemLines(int fd, unsigned long request, void *argument);

// The modem bits of the pseudo-terminal at `device`: 0 until a request sets some.
int ModemBits(const std::string &device);
// Every pseudo-terminal's bits back to 0.
void ForgetModemLines();

}  // namespace testbed
