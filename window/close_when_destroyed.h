// Ends the program as its close button does (the port closed, with its settings back) when
// another program on the X display destroys the window, such as `xdotool windowclose` or a
// desktop's "kill window". Qt does not tell the window of that: without this the program would
// go on, with no window and the port held.
#pragma once

class QWidget;

// From here on, for as long as `window` lives.
void CloseWhenDestroyedElsewhere(QWidget *window);
