// A program, or a library preloaded into one, that links the interposer defines ioctl itself and
// exports it, so that every ioctl of the process (the port-line library's included) comes here
// first: to the answer given to AnswerIoctlWith, and to the system's own where that gives none.
#pragma once

#include <optional>

namespace testbed {

// The answer to a call in place of the system's (the result, with errno set where it fails), or
// nothing to let the call go on to the system as it is.
using IoctlAnswer = std::optional<int> (*)(int fd, unsigned long request, void *argument);

// From now on every ioctl of the process is given to `answer` first; until then, and for
// nullptr, each goes to the system. Meant for a static initializer of whoever links the
// interposer, so that it answers from the first call of the program on.
bool AnswerIoctlWith(IoctlAnswer answer);

// The system's own ioctl.
int SystemIoctl(int fd, unsigned long request, void *argument);

}  // namespace testbed
