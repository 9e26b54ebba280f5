// Preloaded into a program under test (LD_PRELOAD), gives its pseudo-terminals modem lines; every
// other ioctl goes to the system as it is.
#include "testbed/ioctl_interposer.h"
#include "testbed/pty_modem_lines.h"

namespace {

const bool answering = testbed::AnswerIoctlWith(testbed::AnswerModemLines);

}  // namespace
