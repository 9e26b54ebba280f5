// The module on one port: opened the window's way, programmed with one frequency at a time, each
// sequence of command words on the lines before the call returns, and closed.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "controller.h"

namespace ddsctl {

class Generator {
public:
    // What the user must see, with the port-line library's reason after a colon where it gives
    // one: "COM Interface Error: ..." after a failed opening, a warning about the port, a port
    // that stopped working, a missing library or operation. Each failure is told once.
    using Tell = std::function<void(const std::string &message)>;
    explicit Generator(Tell tell);

    // OPENCOM of "COMn:", then DTR, RTS and TXD to 0; false when the port cannot be opened or its
    // lines cannot be set (told through tell).
    bool Open(const std::string &port);

    // The first frequency after the opening goes out with InitSynthesizer, later ones with
    // SetFrequency. Returns once the last word of the sequence is on the lines; false when the
    // words did not all go out (told through tell), and so for every later call once the port
    // has stopped working.
    bool Program(double kilohertz);

    // CLOSECOM, once the last sequence is out.
    void Close();

private:
    Tell tell_;
    // Set on the controller's line thread when a message says the words cannot go out.
    std::atomic<bool> failed_{false};
    std::atomic<bool> opened_{false};
    control::Controller controller_;
};

}  // namespace ddsctl
