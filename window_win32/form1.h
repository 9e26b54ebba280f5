// The control window in native controls: three sliders, two presets with their buttons, the
// frequency display and the four port buttons, laid out in twips and scaled with the display.
// Each control event calls one operation of the window, which hands it to the controller; what
// the controller tells from its line thread is handed to the window's thread. The window never
// waits on the lines. The button of the port the last opening opened shows pressed.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "controller.h"
#include "port_tooltips.h"
#include "scroll_steps.h"
#include "thread_handoff.h"

namespace win32 {

class Form1 {
public:
    // `clock_khz`: the module's master clock, which the tuning words and the presets' range follow.
    Form1(HINSTANCE instance, double clock_khz);
    ~Form1();  // Unload, if not done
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
    enum Control {  // in focus order: the tab index
        HScroll1, Label1, CommandFreq1, Text1, CommandFreq2, Text2, CommandCOM1, CommandCOM2,
        CommandCOM3, CommandCOM4, HScroll2, Label2, Label3, HScroll3, Label4, kControls
    };
    struct PortButtonOf {
        Control button;
        const char *port_name;  // "COM1:"
    };
    static const std::array<PortButtonOf, 4> kPortButtons;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

    void CreateControls();
    void LayOut(int dots_per_inch);
    HWND Item(Control control) const { return controls_[control]; }
    int SliderValue(Control slider) const;
    void Scroll(HWND bar, int code, int position);
    void Command(int id);
    LRESULT LabelColours(HWND label, HDC context);

    void SelectPort(const char *port_name);
    void ApplySliders();
    void ApplyPreset(Control text_box);
    void ShowFrequency(const std::string &text);

    control::Events ControllerEvents();
    void ShowOpening(const control::PortOpening &opening);
    void Tell(const control::Message &message, const control::Dismiss &dismiss);
    void ShowWindowNow();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    std::array<HWND, kControls> controls_{};
    std::array<ScrollRange, kControls> ranges_{};
    HFONT font_ = nullptr;
    HWND last_focus_ = nullptr;
    int show_command_ = SW_SHOWNORMAL;
    bool shown_ = false;
    bool show_after_message_ = false;
    bool unloaded_ = false;
    PortTooltips port_tooltips_;
    ThreadHandoff handoff_;
    // Last, so that the line thread has ended before the rest goes.
    control::Controller controller_;
};

}  // namespace win32
