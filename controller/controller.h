// The frequency, its rules and the port, without Qt: the window drives it, and so can a program
// of the command line.
//
// Every port-line call (OPENCOM, the line operations, DELAY, CLOSECOM) runs on the controller's
// one line thread (line_thread.h), which drives a PortSession (port_session.h); none of the
// operations waits for the lines, except Unload and WaitUntilIdle. A frequency waits in a slot
// that keeps only the newest: one stored while words go out replaces the one waiting, and when
// the lines are free the waiting one goes out as one clean step (PortSession::Program). An opening waits in a slot of
// its own that keeps only the newest as well: the port asked for last is the one open at the
// end, and it programs the newest frequency with the start-up, taking a waiting one along.
// The events that come from the line thread must not call Unload or WaitUntilIdle, which wait
// for it.
//
// What the library says about the port (LASTERROR) goes with the messages: why an opening failed,
// a warning about the port just opened, a line call that failed on the open port; a missing
// port-line library or operation is a message too (events.h). Each controller is told these of
// its own, so several may live side by side.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controller/start_up.h"
#include "controller/events.h"
#include "controller/module_clock.h"

namespace control {
class LineThread;
}

namespace control {

class Controller {
public:
    // `clock_khz`: the module's master clock, which the tuning words and the range follow.
    explicit Controller(Events events, double clock_khz = kNominalClockKhz);
    ~Controller();  // Unload, if not done
    Controller(const Controller &) = delete;
    Controller &operator=(const Controller &) = delete;

    // The window's life. Load stores the frequency and opens the port: OPENCOM, "COM Interface
    // Error" when it gives 0, DTR, RTS and TXD to 0, the start-up. SelectPort does the same
    // with CLOSECOM first and the stored frequency; it replaces an opening still waiting. Unload
    // drops an opening still waiting, lets the sequence in progress end, sends a frequency still
    // waiting, then CLOSECOM, and returns once the line thread has ended; later operations do
    // nothing.
    void Load(const std::string &port_name = kStartPort, double kilohertz = kStartKilohertz);
    void SelectPort(const std::string &port_name);
    void Unload();
    // Opens the port as Load does but programs nothing yet: the next frequency applied goes out
    // with the start-up. For a program that learns its first frequency after the opening.
    void Open(const std::string &port_name);

    // Frequency entry: the frequency is stored and shown at once and sent as above. A frequency
    // the port session refuses (PortSession::Refusal: outside the range for the clock) is told
    // through the `refused` event and gives false; nothing changes then.
    // ApplySliders: coarse + medium kHz plus fine Hz, which lie beyond the range only on a clock
    // below 48404 kHz. ApplyPreset: the leading number of the text, in kHz (ReadPreset); a
    // number too large or too close to 0 for a double is refused as one outside the range.
    bool ApplySliders(int coarse, int medium, int fine);
    bool ApplyPreset(std::string_view text);
    bool ApplyFrequency(double kilohertz);

    // The frequency last stored, in kHz, and the module's clock.
    double Frequency() const;
    double ClockKhz() const { return clock_khz_; }

    // Idle: nothing waits to be sent and no sequence or message is in progress. WaitUntilIdle
    // waits for that, or at most `timeout` (then gives whether it is idle). A program that must
    // send every frequency of a sweep sends each with ApplyFrequency and WaitUntilIdle.
    bool Idle() const;
    void WaitUntilIdle() const;
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    bool Store(double kilohertz);

    double clock_khz_;
    std::function<void(double kilohertz)> show_frequency_;
    std::function<void(const Message &message)> refused_;
    std::unique_ptr<LineThread> lines_;
};

}  // namespace control
