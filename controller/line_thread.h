// The one thread that makes every port-line call for a window, so the window never waits on the
// lines. It drives a PortSession and keeps what waits for it in two slots that each hold only
// the newest: an opening (a port button pressed while words go out replaces the opening still
// waiting) and a frequency (one stored while words go out replaces the one waiting). An opening
// goes first and programs the newest frequency, taking a waiting one along.
//
// A message stops the line calls until its Dismiss is called (the user has seen it). The
// closing drops a waiting opening, waits at most for the sequence in progress, sends a waiting
// frequency to the open port and ends with CLOSECOM; from its start nothing is waited for and no
// request is taken.
//
// What an event throws is caught on the line thread and written to standard error; the thread
// goes on.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "controller/events.h"
#include "controller/port_session.h"

namespace control {

class LineThread {
public:
    // `clock_khz`: the module's master clock, which the tuning words follow.
    LineThread(Events events, double start_kilohertz, double clock_khz = kNominalClockKhz);
    ~LineThread();  // Close, if not done
    LineThread(const LineThread &) = delete;
    LineThread &operator=(const LineThread &) = delete;

    // Puts an opening of the port in the slot, replacing one still waiting: CLOSECOM first where
    // `close_first`, OPENCOM, the three lines to 0, then, where `program`, the start-up with
    // the frequency stored by then (an unprogrammed opening lets the next frequency go out with
    // the start-up). A `kilohertz` given is stored first. False once the closing has begun.
    bool RequestOpening(const std::string &port_name, bool close_first, bool program, const double *kilohertz);

    // Stores the frequency and lets it wait in its slot. False once the closing has begun.
    bool StoreFrequency(double kilohertz);
    double StoredFrequency() const;

    // The closing as above; returns when the thread has ended.
    void Close();

    bool Idle() const;
    bool WaitUntilIdle(const std::chrono::steady_clock::time_point *deadline) const;

private:
    struct State;
    struct Sequence;
    void Run();
    Sequence TakeNextSequence();
    void RunSequence(const Sequence &sequence);
    double TakeNewestFrequency();
    static void AskAndWait(const std::shared_ptr<State> &state, const Message &message);

    std::shared_ptr<State> state_;
    PortSession session_;  // the line thread's alone
    std::thread thread_;
};

}  // namespace control
