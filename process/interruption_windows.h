// The event that the console's Ctrl-C, Ctrl-Break and close set, for the waits of the Windows
// input reader.
#pragma once

#include <windows.h>

namespace process {

HANDLE InterruptionEvent();

}  // namespace process
