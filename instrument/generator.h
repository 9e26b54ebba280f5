// The module on one port, as ddsctl and its server drive it: opened the window's way, programmed
// with one frequency at a time in clean steps (the register not at the output loaded, then one
// word to switch to it), the next step loaded ahead while one dwells, its output switched off
// and on, each sequence of command words on the lines before the call returns, and closed. The port-line calls are made on the calling thread, one step at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "controller/port_session.h"
#include "steps/port.h"

namespace instrument {

class Generator final : public steps::Port {
public:
    // `write_message` receives what the user must see, as one line (control::MessageLine): the text, then
    // the port-line library's reason where it gives one, after ": " ("COM Interface Error:
    // /dev/ttyUSB0: Permission denied") or after a sentence's full stop: a failed opening, a
    // warning about the port, a port that stopped working, a missing library or operation, a
    // frequency the driver refuses.
    using MessageWriter = std::function<void(const std::string &message)>;
    // `clock_khz`: the module's master clock, which the tuning words follow. `shown_port`: the
    // port as the user gave it, which the messages name ("COM5", "/dev/ttyUSB0" for a port the
    // library opens as COM1); "" names it as the library does.
    explicit Generator(MessageWriter write_message, double clock_khz = control::kNominalClockKhz,
                       std::string shown_port = {});

    // OPENCOM of "COMn:", then DTR, RTS and TXD to 0; false when the port cannot be opened or
    // stopped working already (told through write_message).
    bool Open(const std::string &port);

    // The first frequency after the opening goes out with InitSynthesizer and hands the choice of
    // the frequency registers to the select word (control::PortSession::Program); each later
    // one is a clean step: one word after a Preload of it, a load and one word otherwise. Returns
    // once the last word of the sequence is on the lines: false when the words did not all go
    // out (told through write_message the first time the port fails) or the driver refused the frequency;
    // every later call on a port that failed gives false too.
    bool Program(double kilohertz) override;
    // Loads the frequency into the register not at the output, for the Program that follows:
    // four words, none when a register holds it already. False as for Program.
    bool Preload(double kilohertz) override;
    // The phase in degrees, modulo 360 (control::PortSession::SetPhase): a phase register not at
    // the output loaded and one word to switch to it. False as for Program.
    bool SetPhase(double degrees);
    // A list's step that keys the phase, and its load ahead: both switched by one word.
    bool ProgramWithPhase(double kilohertz, double degrees) override;
    bool PreloadWithPhase(double kilohertz, double degrees) override;

    // The output off (the chip held in sleep and reset) or on (running at the frequency it holds),
    // one word; false as for Program. While it is off, Program loads and leaves it off.
    bool SetOutput(bool on);
    bool OutputOn() const { return session_.OutputOn(); }
    double ClockKhz() const { return session_.ClockKhz(); }

    // CLOSECOM, once for each Open; later calls do nothing.
    void Close();

    // The command words the last Program, Preload or SetOutput sent.
    std::size_t LastWords() const override { return last_words_; }

    // Why the last Open, Program or SetOutput gave false, as told (for `run`'s error answers); ""
    // after one that worked.
    const std::string &Failure() const { return failure_; }

private:
    bool Finish(const control::SessionResult &result);

    MessageWriter write_message_;
    std::string shown_port_;
    control::PortSession session_;
    std::string failure_;
    std::size_t last_words_ = 0;
    bool closed_ = false;
};

}  // namespace instrument
