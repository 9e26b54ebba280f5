// SIGINT, SIGTERM and SIGHUP are held back from the program's start and taken only where ddsctl
// can stop cleanly: between two sequences of command words, during a dwell or a wait, while it
// waits for input and while its output cannot be written. A word on the lines is so never broken,
// whichever thread the lines are driven from.
#pragma once

namespace process {

// Blocks the signals in this thread and in every thread started from it later, and starts the
// thread that notes them as they come: to be called first thing in main, before any other thread
// exists.
void HoldBackTerminationSignals();

// The first signal that came, 0 while none has. That one is left pending, still held back, so
// that the port-line library sees it too: a virtual port's line cost ends its wait at it. Of several, the first taken counts: a
// signal that comes once one was taken never changes it, but two that come together, before the
// noting thread has run, are handed over by the system lowest number first (SIGHUP, SIGINT,
// SIGTERM), as nothing keeps the order in which pending signals were sent. May be called from any
// thread.
int TerminationSignal();

// Ends the work as a signal would, for a reason of ddsctl's own (its output cannot be written):
// TerminationSignal gives `signal_number` from now on, and every wait for a signal ends; nothing
// changes when a signal came first. True when this ended the work.
bool EndAsAtASignal(int signal_number);

// A descriptor that becomes readable when the first signal comes and stays so, for a program's own
// poll; never to be read. -1 before HoldBackTerminationSignals. TerminationSignal tells which.
int TerminationSignalDescriptor();

// Waits that long, or less when a signal comes; true when the whole time has passed.
bool WaitUnlessInterrupted(double seconds);

// Waits until the descriptor has something to read (or its end) or a signal comes; true for the
// former.
bool WaitForInputUnlessInterrupted(int fd);

// Waits until the descriptor can be written (or fails) or a signal comes; true for the former,
// also when the signal has come already and the descriptor can be written all the same.
bool WaitForOutputUnlessInterrupted(int fd);

}  // namespace process
