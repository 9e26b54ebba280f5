// Ends the program when it is asked to by SIGTERM, SIGINT or SIGHUP (a shutdown, a logout,
// Ctrl+C in the terminal) the way the window's close button does, so the port is closed and
// gets its settings back.
#pragma once

class QWidget;

// Catches the signals from here on; one that arrives before the event loop runs is kept.
void CatchTerminationSignals();

// From the next turn of an event loop on, a signal closes any message box that is open and the
// window, if it is shown; a window not yet shown is left for the caller to close.
void CloseOnTerminationSignals(QWidget *window);

// Whether a termination signal has been handled: no further message boxes are shown then.
bool TerminationRequested();
