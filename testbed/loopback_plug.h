// A loopback plug on a port, played at its ioctls: the common DB9 plug's wires take TXD to RXD,
// RTS to CTS and DTR to DSR and DCD, so the port's inputs follow its outputs and a break it sends
// comes back as a received break (counted, as TIOCGICOUNT counts them). A plug may have faults:
//   wired              every line wired, nothing lost
//   no-cts             CTS not wired: it stays off
//   rts-alone-dropped  a request that names RTS alone (TIOCMBIS or TIOCMBIC of TIOCM_RTS) is taken
//                      and lost, as some drivers lose it; a TIOCMSET of both lines goes through
//   slow=MS            each change reaches the inputs MS milliseconds after its request returns
//   inputs-on          every input on whatever the outputs do, as a pseudo-terminal's are
// Faults combine with commas: "no-cts,slow=1".
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace testbed {

struct PlugFaults {
    bool cts_unwired = false;
    bool rts_alone_dropped = false;
    bool inputs_on = false;
    double change_milliseconds = 0;
};

// The faults that `text` names, or nothing when it is not a plug's description.
std::optional<PlugFaults> ReadPlugFaults(const std::string &text);

class LoopbackPlug {
public:
    explicit LoopbackPlug(PlugFaults faults) : faults_(faults) {}

    // The answer to a modem-line or break request (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC,
    // TIOCSBRK, TIOCCBRK, TIOCGICOUNT); nothing for any other request.
    std::optional<int> Answer(unsigned long request, void *argument);
    // Whether `request` is one that Answer takes.
    static bool Takes(unsigned long request);

    // A break that came back also brings a NUL byte to RXD, as a UART receives one: how many wait
    // to be read, and reads them (at most `size`).
    int BytesWaiting();
    int ReadBytes(unsigned char *bytes, int size);

    // The next request, if it changes RTS alone, is one the fault loses whatever its form: for a
    // system whose driver calls all reach the port as TIOCMSET (Wine's), the caller tells which
    // of them stand for a request naming RTS alone.
    void LoseNextRtsChange() { lose_next_rts_change_ = true; }

private:
    using Clock = std::chrono::steady_clock;
    struct Change {
        Clock::time_point due;
        int outputs;      // DTR and RTS bits once it lands
        bool break_came;  // a break begins with it
    };

    // The change reaches the plug's far side now, or after the slow line's time.
    void Send(int outputs, bool break_came);
    // Lands every change that is due.
    void Land();
    int InputBits() const;

    PlugFaults faults_;
    std::mutex mutex_;
    int set_outputs_ = 0;     // as requested: what TIOCMGET gives of DTR and RTS
    int landed_outputs_ = 0;  // as the inputs see them
    int breaks_ = 0;
    int bytes_waiting_ = 0;
    bool lose_next_rts_change_ = false;
    std::deque<Change> on_the_way_;
};

}  // namespace testbed
