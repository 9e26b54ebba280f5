#include "panel/panel.h"

#include "panel/display_text.h"
#include "panel/port_buttons.h"
#include "controller/port_caption.h"

namespace panel {

std::string MessageText(const control::Message &message) {
    if (message.kind != control::MessageKind::kPortFailed || !PortButtonFor(message.port_name)) return message.text;
    return message.text + " Press " + control::PortCaption(message.port_name) + " to open it again.";
}

Panel::Panel(View &view, double clock_khz) : view_(view), controller_(ControllerEvents(), clock_khz) {}

Panel::~Panel() { Unload(); }

control::Events Panel::ControllerEvents() {
    control::Events events;
    // On the window's thread, inside the operation that stored the frequency.
    events.show_frequency = [this](double kilohertz) { view_.ShowFrequency(DisplayText(kilohertz)); };
    // On the window's thread too: a frequency refused (on a module clock below 48404 kHz the
    // sliders reach past the range as well).
    events.refused = [this](const control::Message &message) {
        view_.ShowMessage(message.text, message.reason, Severity::kError);
    };
    // The rest on the line thread: handed to the window's thread in the order they come.
    events.port_opened = [this](const control::PortOpening &opening) {
        if (unloading_) return;
        view_.Post([this, opening] { ShowOpening(opening); });
    };
    events.message = [this](const control::Message &message, const control::Dismiss &dismiss) {
        if (unloading_) return view_.EchoMessage(MessageText(message), message.reason);
        view_.Post([this, message, dismiss] { ShowMessage(message, dismiss); });
    };
    return events;
}

void Panel::Load() { controller_.Load(); }

void Panel::Unload() {
    if (unloading_.exchange(true)) return;
    controller_.Unload();
}

void Panel::Clicked(Control control) {
    for (const Preset &preset : kPresets) {
        if (control == preset.button) return ApplyPreset(view_.Text(preset.text_box));
    }
    for (const PortButton &port : kPortButtons) {
        if (control == port.button) return controller_.SelectPort(port.port_name);
    }
}

void Panel::SliderMoved() {
    controller_.ApplySliders(view_.SliderValue(kSliders[0]), view_.SliderValue(kSliders[1]),
                             view_.SliderValue(kSliders[2]));
}

void Panel::ApplyPreset(const std::string &text) { controller_.ApplyPreset(text); }

void Panel::ShowOpening(const control::PortOpening &opening) {
    for (const PortButton &port : kPortButtons) {
        view_.ShowPortPressed(port.button, opening.opened && opening.port_name == port.port_name);
    }
    if (start_up_shown_ || start_up_waits_for_message_) return;
    // An opening that failed, or has a warning, has a message to come.
    if (opening.opened && opening.reason.empty()) {
        start_up_shown_ = true;
        view_.StartUpShown();
    } else {
        start_up_waits_for_message_ = true;
    }
}

void Panel::ShowMessage(const control::Message &message, const control::Dismiss &dismiss) {
    if (message.kind == control::MessageKind::kPortFailed) {
        if (const auto port = PortButtonFor(message.port_name)) view_.ShowPortPressed(port->button, false);
    }
    if (unloading_) {
        view_.EchoMessage(MessageText(message), message.reason);
    } else {
        view_.ShowMessage(MessageText(message), message.reason,
                          message.kind == control::MessageKind::kPortWarning ? Severity::kWarning : Severity::kError);
    }
    dismiss();
    if (start_up_waits_for_message_ && !start_up_shown_ && !unloading_) {
        start_up_shown_ = true;
        view_.StartUpShown();
    }
}

}  // namespace panel
