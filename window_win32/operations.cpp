// What the panel tells the window to draw, and the window's life. What the panel posts from the
// line thread waits in the handoff and runs on the window's thread, where each message box is
// shown; the lines wait for a message until its box is dismissed.
#include "window_win32/form1.h"
#include "window_win32/message_box.h"
#include "window_win32/text_conversion.h"

namespace win32 {

void Form1::Load(int show_command) {
    show_command_ = show_command;
    panel_.Load();
}

void Form1::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    panel_.Unload();
}

// Label1 paints no background: the window's white under it is painted again before the new text.
void Form1::ShowFrequency(const std::string &text) {
    HWND label = Item(panel::Label1);
    SetWindowTextW(label, Wide(text).c_str());
    RECT place;
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT *>(&place), 2);
    RedrawWindow(window_, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form1::ShowPortPressed(panel::Control port_button, bool pressed) {
    SendMessageW(Item(port_button), BM_SETCHECK, pressed ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Form1::ShowMessage(const std::string &text, const std::string &reason, panel::Severity severity) {
    win32::ShowMessage(window_, text, reason, severity);
}

void Form1::EchoMessage(const std::string &text, const std::string &reason) { win32::EchoMessage(text, reason); }

void Form1::StartUpShown() {
    if (window_ == nullptr || unloaded_) return;
    ShowWindow(window_, show_command_);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetFocus(Item(panel::HScroll1));
}

int Form1::SliderValue(panel::Control slider) const { return GetScrollPos(Item(slider), SB_CTL); }

std::string Form1::Text(panel::Control text_box) const { return WindowText(Item(text_box)); }

void Form1::Post(std::function<void()> task) { handoff_.Post(std::move(task)); }

}  // namespace win32
