// The module on one port, as ddsctl drives it through the controller: opened the window's way,
// programmed with one frequency at a time, each sequence of command words on the lines before the
// call returns, and closed. The controller's line thread makes the port-line calls.
#pragma once

#include <string>

#include "controller.h"

namespace ddsctl {

class Generator {
public:
    // `tell` receives, on the line thread, what the user must see, with the port-line library's
    // reason in brackets where it gives one: "COM Interface Error" after a failed opening, a
    // warning about the port, a port that stopped working, a missing library or operation.
    using Tell = void (*)(const std::string &message);
    explicit Generator(Tell tell);

    // OPENCOM of "COMn:", then DTR, RTS and TXD to 0; false when the port cannot be opened.
    bool Open(const std::string &port);

    // The first frequency after the opening goes out with InitSynthesizer, later ones with
    // SetFrequency. Returns once the last word of the sequence is on the lines.
    void Program(double kilohertz);

    // CLOSECOM, once the last sequence is out.
    void Close();

private:
    bool opened_ = false;
    control::Controller controller_;
};

}  // namespace ddsctl
