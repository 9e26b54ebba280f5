// SIGINT, SIGTERM and SIGHUP are held back from the program's start and taken only where ddsctl
// can stop cleanly: between two sequences of command words, during a dwell or a wait, and while it
// waits for input. A word on the lines is so never broken, whichever thread the lines are driven
// from.
#pragma once

namespace ddsctl {

// Blocks the signals in this thread and in every thread started from it later: to be called
// first thing in main, before any thread exists.
void HoldBackTerminationSignals();

// The signal that has come, 0 while none has.
int TerminationSignal();

// A descriptor that becomes readable when a signal comes, for a program's own poll; -1 before
// HoldBackTerminationSignals. TerminationSignal then tells which.
int TerminationSignalDescriptor();

// Waits that long, or less when a signal comes; true when the whole time has passed.
bool WaitUnlessInterrupted(double seconds);

// Waits until the descriptor has something to read (or its end) or a signal comes; true for the
// former.
bool WaitForInputUnlessInterrupted(int fd);

}  // namespace ddsctl
