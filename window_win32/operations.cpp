// What the window's events do: each hands its operation to the controller, which stores and
// checks the frequency and sends it on its line thread. The display changes at once; what the
// line thread tells (messages, the result of each opening) is handed to the window's thread and
// shown there, and the lines wait for a message until its box is dismissed.
#include "form1.h"
#include "message_box.h"
#include "preset_range.h"
#include "text_conversion.h"

namespace win32 {

control::Events Form1::ControllerEvents() {
    control::Events events;
    // On the window's thread, inside the operation that stored the frequency.
    events.show_frequency = [this](const std::string &text) { ShowFrequency(text); };
    // The rest on the line thread: handed over in the order they come.
    events.port_opened = [this](const control::PortOpening &opening) {
        handoff_.Post([this, opening] { ShowOpening(opening); });
    };
    events.message = [this](const control::Message &message, control::Dismiss dismiss) {
        handoff_.Post([this, message, dismiss = std::move(dismiss)] { Tell(message, dismiss); });
    };
    return events;
}

void Form1::Load(int show_command) {
    show_command_ = show_command;
    controller_.Load();
}

void Form1::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    controller_.Unload();
}

void Form1::SelectPort(const char *port_name) { controller_.SelectPort(port_name); }

void Form1::ApplySliders() {
    controller_.ApplySliders(SliderValue(HScroll1), SliderValue(HScroll2), SliderValue(HScroll3));
}

void Form1::ApplyPreset(Control text_box) {
    if (!controller_.ApplyPreset(WindowText(Item(text_box)))) ShowMessage(window_, PresetRefusal(controller_.ClockKhz()));
}

// Label1 paints no background: the window's white under it is painted again before the new text.
void Form1::ShowFrequency(const std::string &text) {
    HWND label = Item(Label1);
    SetWindowTextW(label, Wide(text).c_str());
    RECT place;
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT *>(&place), 2);
    RedrawWindow(window_, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The button of the port the opening opened is pressed, the others not; none after a failed one.
// The window is first shown with the start-up opening's result, after its message if it has one.
void Form1::ShowOpening(const control::PortOpening &opening) {
    for (const PortButtonOf &port : kPortButtons) {
        const bool pressed = opening.opened && opening.port_name == port.port_name;
        SendMessageW(Item(port.button), BM_SETCHECK, pressed ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (shown_ || show_after_message_) return;
    if (opening.opened && opening.reason.empty()) {
        ShowWindowNow();
    } else {
        show_after_message_ = true;
    }
}

// A port that stopped working no longer shows as open, and its message says how to get it back.
void Form1::Tell(const control::Message &message, const control::Dismiss &dismiss) {
    std::string text = message.text;
    if (message.kind == control::MessageKind::kPortFailed) {
        for (const PortButtonOf &port : kPortButtons) {
            if (message.port_name != port.port_name) continue;
            SendMessageW(Item(port.button), BM_SETCHECK, BST_UNCHECKED, 0);
            // The button's caption is the port's name without its colon.
            text += " Press " + message.port_name.substr(0, message.port_name.size() - 1) + " to open it again.";
        }
    }
    if (!unloaded_) ShowMessage(window_, text, message.reason);
    dismiss();
    if (show_after_message_ && !shown_) ShowWindowNow();
}

void Form1::ShowWindowNow() {
    if (window_ == nullptr || unloaded_) return;
    shown_ = true;
    ShowWindow(window_, show_command_);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetFocus(Item(HScroll1));
}

}  // namespace win32
