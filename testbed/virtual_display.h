// A virtual X server (Xvfb) of the caller's own, on a display number it chooses itself
// (-displayfd), so a test or a benchmark can show real windows without a desktop and without
// meeting another one's windows. Ended and waited for when the object goes.
//
// It never resets: an X server that resets when its last client leaves closes, as it resets, a
// client that is still setting up its connection. A test that polls for a window with one
// short-lived client after another (xdotool, xprop) while the program starts would otherwise
// see the program fail to reach the display now and then, most of all on a busy machine.
#pragma once

#include <sys/types.h>

#include <string>

namespace testbed {

class VirtualDisplay {
public:
    VirtualDisplay();  // throws when the server does not start within 20 s
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    const std::string &name() const { return name_; }  // such as ":3", for DISPLAY
    pid_t pid() const { return pid_; }

private:
    void Stop();

    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace testbed
