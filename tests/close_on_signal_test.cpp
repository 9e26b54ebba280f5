// The handler of the termination signals, without an event loop: it must leave the interrupted
// code's errno as it was, even when its wake-up of the event loop fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "window/close_on_signal.h"

namespace {

TEST(TerminationSignal, LeavesTheInterruptedCodesErrnoAsItIs) {
    CatchTerminationSignals();
    // Nothing reads the wake-ups here, so after some thousands of signals they no longer fit
    // and the handler's write fails.
    for (int i = 0; i < 100000; ++i) std::raise(SIGTERM);
    for (const int kept : {0, EDOM, EINTR}) {
        errno = kept;
        std::raise(SIGTERM);
        EXPECT_EQ(errno, kept);
    }
}

}  // namespace
