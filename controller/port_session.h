// The module on one port, driven step by step on the caller's own thread: open, program, close.
// No thread of its own and no waiting but for the lines; a program that must keep its window
// free runs it on a thread of its own (line_thread.h), a command line drives it directly.
//
// Its rules for what the user must see:
//  - An opening whose OPENCOM gives 0 is "COM Interface Error" with the port-line library's
//    reason (LASTERROR); one that opens with a text from the library is a warning about the port,
//    told once the start-up words are out, with what a frequency change costs as they measured it
//    (at once where the opening is unprogrammed). Either way DTR, RTS and TXD go to 0 and, unless
//    the opening is unprogrammed, the start-up follows, as after any opening.
//  - After each sequence on an open port, a text from the library is a line call that failed:
//    "COMn stopped working.", the port named as the user gave it, each distinct reason once for each opening. From then on the port
//    counts as failed until it is opened again: every later Program gives false.
//  - What the port-line binding found missing (portlines::MissingReports) is told right after
//    OPENCOM and after each sequence, each report once to each session.
//  - A frequency outside the range is refused before any word goes out, with one message
//    (Refusal); any other failure of the driver is told with its own text.
// Each message goes to the `message` event the moment it arises (the next line call waits for
// that event to return), and into the result of the step that produced it.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controller/events.h"
#include "controller/module_clock.h"
#include "synth/register_plan.h"

namespace control {

// What one step did.
struct SessionResult {
    // True when the step did all it was for: the port opened (for an opening) and every word of
    // its sequence went out on a port that works.
    bool done = false;
    std::vector<Message> messages;  // those the step produced, in order
    std::size_t words = 0;          // the command words the step sent
};

// The events of a session, called on the thread that drives it; an exception thrown from one is
// caught and written to standard error, and the step goes on.
struct SessionEvents {
    std::function<void(const PortOpening &opening)> port_opened;  // right after OPENCOM
    std::function<void(const Message &message)> message;          // as each arises
};

class PortSession {
public:
    // `clock_khz`: the module's master clock, which the tuning words follow.
    explicit PortSession(SessionEvents events = {}, double clock_khz = kNominalClockKhz);
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

    // CLOSECOM first where `close_first`, OPENCOM, the messages of the opening, DTR, RTS and TXD
    // to 0, then the start-up with the frequency `program_with` gives, asked for only then (a
    // window's newest): InitSynthesizer, then the two select words that hand the choice of the
    // frequency registers to the select word's bits (nine words). Without `program_with` the
    // opening is unprogrammed and leaves the chip as it is: the first Program after it goes out
    // with the start-up. The messages about the port name it `shown_as`, as the user gave it
    // ("COM5", "/dev/ttyUSB0" for a port the library opens as "COM1:"), or by the library's name
    // without its colon where that is "".
    using FrequencySource = std::function<double()>;
    SessionResult Open(const std::string &port_name, bool close_first, const FrequencySource &program_with,
                       const std::string &shown_as = {});
    SessionResult Open(const std::string &port_name, bool close_first, double kilohertz,
                       const std::string &shown_as = {}) {
        return Open(port_name, close_first, [kilohertz] { return kilohertz; }, shown_as);
    }

    // The one way to change the frequency. The first after an unprogrammed opening (or after
    // a start-up that did not go out) is the start-up, as Open sends it. Every later one loads
    // the register that is not at the output, unless a register holds the frequency already, and
    // switches to it with one word, so that the output goes from the old frequency to the new at
    // once and never passes through another: five words, one for a frequency a register holds.
    // While the output is off the same words go out and it stays off: the start-up then loads
    // the chip held in reset and leaves it there. Not done when no port is open, the port has
    // failed, the frequency is refused (Refusal) or the words did not all go out.
    SessionResult Program(double kilohertz);
    // Loads the frequency into the register that is not at the output, so that the Program
    // to it is one word (a sweep's next step, loaded while the step before it dwells): four
    // words, none when a register holds it already or the chip has not been started yet.
    SessionResult Preload(double kilohertz);

    // The output off (the chip held in sleep and reset, no signal) or on (it runs again at the
    // frequency it holds, without a reload): one word, synth::SetOutput. Each opening leaves the
    // output as it was asked last, on until asked otherwise.
    SessionResult SetOutput(bool on);
    bool OutputOn() const { return output_on_; }
    double ClockKhz() const { return clock_khz_; }

    // Why a frequency is not taken, "" for one that is: it must lie from 0 up to, not including,
    // half the clock (frequency_range.h), so that its tuning word fits and addresses frequency
    // registers only. Open, Program and Preload refuse any other with this one message and send
    // nothing; a caller that must not store or show a refused frequency asks first.
    static std::string Refusal(double kilohertz, double clock_khz);

    // CLOSECOM; the session then holds no port.
    SessionResult Close();

    // The phase (port_session_phase.cpp), in the clean steps' way: an angle in degrees, modulo 360,
    // to the nearest of the phase register's steps. A known chip gets the phase in a phase
    // register not at the output and one select word to switch to it (none where the one at the
    // output holds it); after an unprogrammed opening the angle goes into all four phase
    // registers, so that the output takes it whichever the chip puts out. Not done as for
    // Program; an angle that is not finite is refused before any word goes out.
    SessionResult SetPhase(double degrees);
    // A step of both, for a list that keys the phase: the frequency and the phase each loaded
    // where no register holds them, then one select word switches both. The first after an
    // unprogrammed opening is the start-up first, as Program's is; a frequency is refused as
    // Program refuses it.
    SessionResult ProgramWithPhase(double kilohertz, double degrees);
    // Both loaded into registers not at the output, for the ProgramWithPhase that follows.
    SessionResult PreloadWithPhase(double kilohertz, double degrees);

    // The port the last opening opened, "COM1:"; "" after a failed opening or the closing.
    const std::string &OpenPort() const { return open_port_; }
    // Why the open port no longer works, "" while it works (or none is open).
    const std::string &PortFailure() const { return port_failure_; }

private:
    void AddMessage(SessionResult &result, Message message);
    void AddMissingReports(SessionResult &result);
    void AddPortFailure(SessionResult &result);
    void AddPortFailureText(SessionResult &result, std::string reason);
    bool RunDriver(SessionResult &result, const std::function<void()> &sequence);
    bool Refused(SessionResult &result, double kilohertz);
    void StartUp(SessionResult &result, double kilohertz);
    SessionResult Finish(SessionResult result, bool driven);
    void OpenedPort(const PortOpening &opening);

    SessionEvents events_;
    double clock_khz_;
    bool output_on_ = true;
    std::string open_port_;
    std::string shown_port_;  // how the messages name the port of the last opening
    std::string port_failure_;
    std::set<std::string> told_failures_;  // the reasons told since the last opening
    std::size_t missing_told_ = 0;
    bool unprogrammed_ = false;
    synth::RegisterPlan registers_;  // what the words sent since the opening left in the chip
};

// A message as one line of text: its text, then the library's reason where there is one, after
// ": " (a text's closing full stop left out before it).
std::string MessageLine(const Message &message);

}  // namespace control
