// The control window in native controls: three sliders, two presets with their buttons, the
// frequency display and the four port buttons, made from the panel's table of controls and laid
// out in twips, scaled with the display. The window draws what the panel tells it and hands
// every user action to the panel (panel/), which decides what follows; what the panel posts from
// the line thread runs on the window's thread. The window never waits on the lines; it appears
// once the start-up opening is known, after its message where it has one.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "panel/panel.h"
#include "window_win32/port_tooltips.h"
#include "window_win32/scroll_steps.h"
#include "window_win32/thread_handoff.h"

namespace win32 {

class Form1 : private panel::View {
public:
    // `clock_khz`: the module's master clock, which the tuning words and the presets' range follow.
    Form1(HINSTANCE instance, double clock_khz);
    ~Form1() override;  // Unload, if not done
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    HWND handle() const { return window_; }

    // The window's life: Load opens COM1 and programs 100 kHz; the window is shown once the
    // opening is known, after its message where it has one. Unload closes the port.
    void Load(int show_command);
    void Unload();

    // Keyboard navigation between the controls (Tab, Enter on a button); true when taken.
    bool TakeDialogKey(MSG &message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

    void CreateControls();
    void LayOut(int dots_per_inch);
    HWND Item(panel::Control control) const { return controls_[control]; }
    void Scroll(HWND bar, int code, int position);
    LRESULT LabelColours(HWND label, HDC context);

    // panel::View
    void ShowFrequency(const std::string &text) override;
    void ShowPortPressed(panel::Control port_button, bool pressed) override;
    void ShowMessage(const std::string &text, const std::string &reason, panel::Severity severity) override;
    void StartUpShown() override;
    int SliderValue(panel::Control slider) const override;
    std::string Text(panel::Control text_box) const override;
    void Post(std::function<void()> task) override;
    void EchoMessage(const std::string &text, const std::string &reason) override;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    std::array<HWND, panel::kControlCount> controls_{};
    HFONT font_ = nullptr;
    HWND last_focus_ = nullptr;
    int show_command_ = SW_SHOWNORMAL;
    bool unloaded_ = false;
    PortTooltips port_tooltips_;
    ThreadHandoff handoff_;
    // Last, so that the line thread has ended before the rest goes.
    panel::Panel panel_;
};

}  // namespace win32
