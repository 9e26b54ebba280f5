// Steps of a sweep or a list on the generator, each frequency held for its dwell, on a schedule
// counted from the first step's landing: step k is due once the dwells of the steps before it
// have passed, so that no drift builds up however many steps there are. While a step dwells the
// next frequency is loaded into the register not at the output, so that the step itself is one
// word; that word is begun early by one word's time, so that it lands on time. Where a step's
// words take longer than the dwell, the steps come as fast as the port allows and each tells how
// late it landed.
//
// What the steps go to is a Port (the generator, or a port driven from elsewhere), and what
// ends them early a Control: by default a termination signal, which ends the dwell in
// progress at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "steps/port.h"

namespace steps {

struct Step {
    double frequency_khz = 0;
    double dwell_seconds = 0;
    std::optional<double> phase_degrees;  // a list that keys the phase: the step's; else the phase stays
};

struct Plan {
    std::uint64_t steps = 0;                  // of one pass
    std::uint64_t first_of_later_passes = 0;  // 1 where a pass ends where the next begins
    std::uint64_t passes = 1;                 // 0: until interrupted
    std::function<Step(std::uint64_t k)> step;
    // The dwells of the steps after step k of a pass, and of a whole later pass: for the time left.
    std::function<double(std::uint64_t k)> seconds_after;
    double later_pass_seconds = 0;
};

// What a step did, told once its words are on the lines.
struct Landed {
    double frequency_khz = 0;
    std::uint64_t step = 1;   // from 1, within its pass
    std::uint64_t pass = 1;   // from 1
    double late_seconds = 0;  // after its schedule; below 0 when early
    // The step came later than its schedule by more than a word's time: the port is slower than
    // the dwell. Never for a dwell of 0, which asks for the steps as fast as the port allows.
    bool behind = false;
    // Till the last dwell ends, where the passes are counted: the schedule's, or where the port
    // is slower, the steps to come at the median time of the steps so far.
    std::optional<double> seconds_left;
};

enum class Outcome { kDone, kInterrupted, kPortFailed };

struct Summary {
    Outcome outcome = Outcome::kDone;
    std::uint64_t steps_landed = 0;
    std::uint64_t steps_behind = 0;  // that came behind, slower than their dwell
    double most_late_seconds = 0;    // of the steps that came behind; 0 when none did
    // The median time of the words of a step that came behind (its load and its switch): what
    // made them late. 0 when none did.
    double behind_step_seconds = 0;
    double last_frequency_khz = 0;
};

// When the steps wait, and what ends them before the plan does.
class Control {
public:
    virtual ~Control() = default;
    // Waits that long, or less when the steps are to end; true when the whole time has passed.
    virtual bool Wait(double seconds) = 0;
    // True once the steps are to end before the next one.
    virtual bool Ending() const = 0;
    // Asked as each pass after the first would begin: false ends the steps there, whatever
    // the plan's passes.
    virtual bool AnotherPass() const { return true; }
};

// The steps end at a termination signal (interruption.h).
class UntilSignal final : public Control {
public:
    bool Wait(double seconds) override;
    bool Ending() const override;
};

// Runs the plan; ends early when the control ends it or a step's words do not go out.
Summary RunPlan(Port &port, const Plan &plan, const std::function<void(const Landed &)> &tell,
                     Control &control);
// The same, ended by a termination signal.
Summary RunPlan(Port &port, const Plan &plan, const std::function<void(const Landed &)> &tell);

}  // namespace steps
