// The one thread that makes every port-line call, and what waits for it: openings in a queue, a
// frequency in a slot that keeps only the newest, the closing last.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "controller.h"

namespace control {

class Controller::LineThread {
public:
    LineThread(Events events, double clock_khz);
    ~LineThread();  // Close, if not done
    LineThread(const LineThread &) = delete;
    LineThread &operator=(const LineThread &) = delete;

    // Queues an opening of the port: CLOSECOM first where asked, OPENCOM, the three lines to 0,
    // InitSynthesizer with the frequency stored by then. A `kilohertz` given is stored first.
    // False once the closing has begun.
    bool Open(const std::string &port_name, bool close_first, const double *kilohertz);
    // Queues an opening without InitSynthesizer; the next frequency then goes out with it.
    bool OpenUnprogrammed(const std::string &port_name);

    // Stores the frequency and lets it wait in the slot. False once the closing has begun.
    bool Store(double kilohertz);
    double Stored() const;

    // Queues the output off or on; it goes out after the openings and the frequency waiting.
    bool SetOutput(bool on);

    // Lets what is queued go out, then a waiting frequency, then CLOSECOM; returns when the thread
    // has ended. Messages are no longer waited for.
    void Close();

    bool Idle() const;
    bool WaitUntilIdle(const std::chrono::steady_clock::time_point *deadline) const;

private:
    struct State;
    struct Job;
    void Run();
    void Perform(const Job &job);
    void Open(const Job &job);
    void TellPortFailure();
    double TakeNewest();
    static void Tell(const std::shared_ptr<State> &state, const Message &message);

    const double clock_khz_;
    std::shared_ptr<State> state_;
    // On the line thread alone: the port the last opening opened ("" after a failed opening or
    // the closing), and whether a failure of its line calls has been told.
    std::string open_port_;
    bool port_failure_told_ = false;
    std::thread thread_;
    bool unprogrammed_ = false;  // the line thread's own: the port was opened without a frequency
    bool output_on_ = true;      // the line thread's own: the output as last switched
};

}  // namespace control
