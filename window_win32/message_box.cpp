#include "message_box.h"

#include "text_conversion.h"

namespace win32 {

namespace {

void Echo(const std::string &text, const std::string &reason) {
    std::string lines = "DDS: " + text + "\n";
    if (!reason.empty()) lines += "DDS: " + reason + "\n";
    WriteStandard(STD_ERROR_HANDLE, lines);
}

}  // namespace

void ShowMessage(HWND owner, const std::string &text, const std::string &reason) {
    Echo(text, reason);
    std::string shown = text;
    if (!reason.empty()) shown += "\n\n" + reason;
    MessageBoxW(owner, Wide(shown).c_str(), L"DDS", MB_OK | MB_SETFOREGROUND);
}

}  // namespace win32
