// The one modal message of the window: its text, with the port-line library's reason below it
// where there is one, an OK button only, the application's title "DDS", and Windows' error icon
// or, for a warning, its warning icon. Everything the window tells the user goes through here, and
// is echoed on standard error as one "DDS:" line.
#pragma once

#include <windows.h>

#include <string>

#include "panel/view.h"

namespace win32 {

void ShowMessage(HWND owner, const std::string &text, const std::string &reason = {},
                 panel::Severity severity = panel::Severity::kError);

// The "DDS:" line on standard error alone, for a message that comes while the window closes.
void EchoMessage(const std::string &text, const std::string &reason = {});

}  // namespace win32
