// A program, or a library preloaded into one, that links the interposer defines ioctl itself and
// exports it, so that every ioctl of the process (the port-line library's included) comes here
// first: to AnswerIoctl, which whoever links the interposer defines, and to the system's own
// where that gives no answer.
#pragma once

#include <optional>

namespace testbed {

// The answer to a call in place of the system's (the result, with errno set where it fails), or
// nothing to let the call go on to the system as it is.
std::optional<int> AnswerIoctl(int fd, unsigned long request, void *argument);

// The system's own ioctl.
int SystemIoctl(int fd, unsigned long request, void *argument);

}  // namespace testbed
