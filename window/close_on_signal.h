// Closes the window when the program is asked to end by SIGTERM, SIGINT or SIGHUP (a shutdown,
// a logout, Ctrl+C in the terminal), so the port is closed as on a normal exit.
#pragma once

class QWidget;

// Catches the signals from here on; one that arrives before the window is shown is kept.
void CatchTerminationSignals();

// Closes `window` for each signal caught, from the next turn of the event loop on.
void CloseOnTerminationSignals(QWidget *window);
