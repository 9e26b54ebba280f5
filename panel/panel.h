// The panel's decisions, without a window system: what each user action does, what the window
// shows after it and how every message is worded. A window (window/ in Qt, window_win32/ in
// Win32) draws what the panel tells its View and hands on what the user did; the panel hands the
// actions to the controller and shows on the window's thread what the controller's line thread
// tells.
//
// A frequency outside the range, from a preset or the sliders' sum, is refused with the port
// session's message, which the controller hands on at once, and changes nothing. A port that stopped working no longer shows pressed, and its message ends
// with how to get it back: "COM1 stopped working. Press COM1 to open it again." After each
// opening only the button of the port it opened shows pressed; none after a failed one.
#pragma once

#include <atomic>
#include <string>

#include "controller/controller.h"
#include "panel/controls.h"
#include "panel/view.h"

namespace panel {

// The message as the panel words it: the controller's text, with the way back for a port that
// stopped working and has a button.
std::string MessageText(const control::Message &message);

class Panel {
public:
    // `view` outlives the panel. `clock_khz`: the module's master clock (DDS_CLOCK), which the
    // frequencies' range follows.
    Panel(View &view, double clock_khz);
    ~Panel();  // Unload, if not done
    Panel(const Panel &) = delete;
    Panel &operator=(const Panel &) = delete;

    // The window's life: Load opens COM1 and programs 100 kHz; Unload closes the port and returns
    // once the lines are done. Once Unload has begun, messages are only echoed.
    void Load();
    void Unload();

    // What the user did, on the window's thread: a button clicked (a preset's or a port's), a
    // slider moved to a new value. Anything else is ignored.
    void Clicked(Control control);
    void SliderMoved();

    const control::Controller &controller() const { return controller_; }

private:
    control::Events ControllerEvents();
    void ApplyPreset(const std::string &text);
    void ShowOpening(const control::PortOpening &opening);
    void ShowMessage(const control::Message &message, const control::Dismiss &dismiss);

    View &view_;
    std::atomic<bool> unloading_ = false;
    // On the window's thread: whether the start-up opening has been shown, and whether it waits
    // for its message.
    bool start_up_shown_ = false;
    bool start_up_waits_for_message_ = false;
    // Last, so that the line thread has ended before the rest goes.
    control::Controller controller_;
};

}  // namespace panel
