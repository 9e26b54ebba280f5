// Each port button's tooltip: what stands behind its port ("COM7 — USB Serial Port", "sim, set by
// TIRVO_COM1"), read from the system each time the tooltip is about to show, so that an adapter
// plugged in meanwhile is told.
#pragma once

#include <windows.h>

#include <array>
#include <string>

namespace win32 {

class PortTooltips {
public:
    // `buttons` are the buttons of COM1 to COM4.
    void Create(HWND window, HINSTANCE instance, const std::array<HWND, 4> &buttons);
    // For WM_NOTIFY: true where it was a tooltip asking for its text, which is then given.
    bool AnswerNotification(LPARAM lparam);

private:
    HWND tooltips_ = nullptr;
    std::array<HWND, 4> buttons_{};
    std::wstring text_;  // the text last given, which the tooltip reads after the answer
};

}  // namespace win32
