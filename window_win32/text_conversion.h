// The controller's texts are UTF-8; the window system's are UTF-16.
#pragma once

#include <windows.h>

#include <string>

#include "platform/windows_text.h"

namespace win32 {

using platform::Utf8;
using platform::Wide;

// The text of a control.
std::string WindowText(HWND control);

// Writes to standard output or standard error as given (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE),
// whether that is a console, a pipe or a file; does nothing where the program has none.
void WriteStandard(DWORD which, const std::string &utf8);

}  // namespace win32
