#include "window_win32/message_box.h"

#include "controller/port_session.h"
#include "window_win32/text_conversion.h"

namespace win32 {

// One line for each message, its reason on it, as the Qt window tells it: "DDS: COM Interface
// Error: the reason".
void EchoMessage(const std::string &text, const std::string &reason) {
    control::Message message;
    message.text = text;
    message.reason = reason;
    WriteStandard(STD_ERROR_HANDLE, "DDS: " + control::MessageLine(message) + "\r\n");
}

void ShowMessage(HWND owner, const std::string &text, const std::string &reason, panel::Severity severity) {
    EchoMessage(text, reason);
    std::string shown = text;
    if (!reason.empty()) shown += "\n\n" + reason;
    const UINT icon = severity == panel::Severity::kWarning ? MB_ICONWARNING : MB_ICONERROR;
    MessageBoxW(owner, Wide(shown).c_str(), L"DDS", MB_OK | MB_SETFOREGROUND | icon);
}

}  // namespace win32
