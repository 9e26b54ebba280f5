// What the controller tells the program that drives it: the frequency to show, the messages a user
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
    // What the port-line library said right after it (LASTERROR): why OPENCOM gave 0, or, for a
    // port that opened, a warning about it; "" when it said nothing or cannot say.
    std::string reason;
};

enum class MessageKind {
    kOther,          // a missing port-line library or operation, a failure of the driver
    kOpeningFailed,  // "COM Interface Error": OPENCOM gave 0
    kPortWarning,    // the port opened, and the library has a warning about it
    kPortFailed,     // a line call failed on the open port (an adapter pulled out)
};

// A message with its parts apart, so a program can word or show some kinds its own way.
struct Message {
    std::string text;            // "COM Interface Error"
    std::string reason;          // the port-line library's own text, "" when it gives none
    std::string port_name;       // the port it is about, "COM1:"; "" for kOther
    MessageKind kind = MessageKind::kOther;
};

// Lets the line thread go on after a message; may be called from any thread, more than once,
// and after the controller is gone.
using Dismiss = std::function<void()>;

struct Events {
    // A frequency just stored, in kHz, for the display. Called on the thread that stored it,
    // before the operation returns.
    std::function<void(double kilohertz)> show_frequency;

    // A message that must be seen: "COM Interface Error" after a failed opening; a warning about
    // the port just opened (an adapter that only emulates the break), right after the opening and
    // before the lines are set; a line call that failed on the open port (an adapter pulled out),
    // once for each opening, after the sequence in which it failed; a missing port-line library
    // or operation; a failure of the driver. The message carries its parts apart (the text, the
    // port-line library's reason, the port, the kind), so a program can word or show each kind its
    // own way. Called on the line thread; the line calls that follow wait until `dismiss` is
    // called. Once Unload has begun, nothing waits for it any more.
    std::function<void(const Message &message, Dismiss dismiss)> message;

    // The result of each opening, on the line thread, right after OPENCOM and before its message.
    std::function<void(const PortOpening &opening)> port_opened;

    // After each sequence of line calls (an opening with its start-up, a frequency load,
    // the closing), on the line thread, before the next begins. Port-line calls may be made here.
    std::function<void()> sequence_done;

    // A frequency applied that the port session refuses (PortSession::Refusal), as the message
    // the session refuses it with; nothing is stored, shown or sent then. Called on the thread
    // that applied it, before the operation returns.
    std::function<void(const Message &message)> refused;
};

}  // namespace control
