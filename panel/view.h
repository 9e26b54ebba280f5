// What a window must do for the panel: draw what it is told and read back what the user set.
// The window hands every user action to the panel (panel.h), which decides what follows.
#pragma once

#include <functional>
#include <string>

#include "panel/controls.h"

namespace panel {

// What a message tells: an error (a port that cannot be opened or stopped working, a missing
// library, a refused value), or a warning about a port that works, but not as it should.
enum class Severity { kError, kWarning };

class View {
public:
    virtual ~View() = default;

    // On the window's thread.
    virtual void ShowFrequency(const std::string &text) = 0;  // Label1's caption
    virtual void ShowPortPressed(Control port_button, bool pressed) = 0;
    // The one modal message, echoed on standard error; returns once the user has dismissed it.
    // A window that marks messages by an icon marks each as `severity` says.
    virtual void ShowMessage(const std::string &text, const std::string &reason, Severity severity) = 0;
    // The start-up opening's result has been shown, after its message where it had one: a window
    // that waits to appear until then appears now.
    virtual void StartUpShown() {}
    virtual int SliderValue(Control slider) const = 0;
    virtual std::string Text(Control text_box) const = 0;

    // From any thread. Runs `task` on the window's thread, after the tasks posted before it; drops
    // it once the window is gone.
    virtual void Post(std::function<void()> task) = 0;
    // The message's line on standard error alone, for a message that comes while the window closes.
    virtual void EchoMessage(const std::string &text, const std::string &reason) = 0;
};

}  // namespace panel
