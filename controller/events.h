// What the controller tells the program that drives it: the display text, the messages a user
// must see, the result of each opening and the end of each sequence of line calls. A member left
// empty is not called.
#pragma once

#include <functional>
#include <string>

namespace control {

// The result of one OPENCOM.
struct PortOpening {
    std::string port_name;  // as given, "COM1:"
    bool opened = false;    // false: OPENCOM gave 0
};

// Lets the line thread go on after a message; may be called from any thread, more than once,
// and after the controller is gone.
using Dismiss = std::function<void()>;

struct Events {
    // The display text of a frequency just stored, " 100.001 kHz". Called on the thread that
    // stored it, before the operation returns.
    std::function<void(const std::string &text)> show_frequency;

    // A message that must be seen: "COM Interface Error" after a failed opening, a missing
    // port-line library or operation, a failure of the driver. Called on the line thread; the line
    // calls that follow wait until `dismiss` is called. Once Unload has begun, nothing waits for
    // it any more.
    std::function<void(const std::string &text, Dismiss dismiss)> message;

    // The result of each opening, on the line thread, right after OPENCOM and before its message.
    std::function<void(const PortOpening &opening)> port_opened;

    // After each sequence of line calls (an opening with its InitSynthesizer, a frequency load,
    // the closing), on the line thread, before the next begins. Port-line calls may be made here.
    std::function<void()> sequence_done;
};

}  // namespace control
