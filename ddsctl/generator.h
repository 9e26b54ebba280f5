// The module on one port, as ddsctl drives it through the controller: opened the window's way,
// programmed with one frequency at a time, each sequence of command words on the lines before the
// call returns, and closed. The controller's line thread makes the port-line calls; the calls
// here come from one thread, in order.
#pragma once

#include <functional>
#include <string>

#include "controller.h"

namespace ddsctl {

class Generator {
public:
    // `tell` receives, on the line thread, what the user must see, with the port-line library's
    // reason in brackets where it gives one: "COM Interface Error" after a failed opening, a
    // warning about the port, a port that stopped working, a missing library or operation.
    using Tell = std::function<void(const std::string &message)>;
    // `clock_khz`: the module's master clock, which the tuning words follow.
    explicit Generator(Tell tell, double clock_khz = kNominalClockKhz);

    // OPENCOM of "COMn:", then DTR, RTS and TXD to 0; false when the port cannot be opened.
    bool Open(const std::string &port);

    // The first frequency after the opening goes out with InitSynthesizer, later ones with
    // SetFrequency; while the output is off it is loaded and the output stays off. Returns once
    // the last word of the sequence is on the lines; false when they did not all go out (told).
    bool Program(double kilohertz);

    // The output off (the chip held in sleep and reset) or on (running at the frequency it holds).
    // Returns once the word is on the lines; false as for Program.
    bool SetOutput(bool on);
    bool OutputOn() const { return output_on_; }

    double ClockKhz() const { return controller_.ClockKhz(); }

    // CLOSECOM, once the last sequence is out.
    void Close();

private:
    bool Finish();

    bool opened_ = false;
    bool failed_ = false;     // a failure of the driver or the library was told during the sequence
    bool port_gone_ = false;  // the port stopped working since the opening (told once)
    bool output_on_ = true;
    control::Controller controller_;
};

}  // namespace ddsctl
