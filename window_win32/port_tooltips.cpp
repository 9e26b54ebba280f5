#include "window_win32/port_tooltips.h"

#include <commctrl.h>

#include "platform/ports/port_description.h"
#include "window_win32/text_conversion.h"

namespace win32 {

void PortTooltips::Create(HWND window, HINSTANCE instance, const std::array<HWND, 4> &buttons) {
    buttons_ = buttons;
    tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance,
                                nullptr);
    if (tooltips_ == nullptr) return;
    for (HWND button : buttons_) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Long descriptions go on more than one line rather than off the screen.
    SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, 400);
}

bool PortTooltips::AnswerNotification(LPARAM lparam) {
    auto *request = reinterpret_cast<NMTTDISPINFOW *>(lparam);
    if (tooltips_ == nullptr || request->hdr.hwndFrom != tooltips_ || request->hdr.code != TTN_GETDISPINFOW) {
        return false;
    }
    for (std::size_t at = 0; at < buttons_.size(); ++at) {
        if (reinterpret_cast<HWND>(request->hdr.idFrom) != buttons_[at]) continue;
        text_ = Wide(platform::DescribePort(static_cast<int>(at) + 1, "/"));
        request->lpszText = text_.data();
        return true;
    }
    return false;
}

}  // namespace win32
