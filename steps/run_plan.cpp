#include "steps/run_plan.h"

#include <algorithm>
#include <chrono>

#include "process/interruption.h"
#include "steps/typical_duration.h"

namespace steps {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

Clock::duration Duration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Waits until the time point, or less when the steps are to end; true when it has come.
bool WaitUntil(Control &control, Clock::time_point when) {
    return control.Wait(std::max(0.0, Seconds(when - Clock::now())));
}

// Where the run is: step k of a pass, from 0, and the pass, from 1.
struct Place {
    std::uint64_t k = 0;
    std::uint64_t pass = 1;
};

Place After(const Plan &plan, Place place) {
    if (++place.k < plan.steps) return place;
    ++place.pass;
    place.k = std::min(plan.first_of_later_passes, plan.steps - 1);
    return place;
}

bool Ended(const Plan &plan, Place place, const Control &control) {
    if (plan.steps == 0 || (plan.passes != 0 && place.pass > plan.passes)) return true;
    const bool pass_begins = place.pass > 1 && place.k == std::min(plan.first_of_later_passes, plan.steps - 1);
    return pass_begins && !control.AnotherPass();
}

// The time from this step's landing to the end of the last dwell: the schedule's, or where the
// port is slower, the steps' own time, each as long as a typical step so far.
std::optional<double> SecondsLeft(const Plan &plan, Place place, double dwell, double step_seconds) {
    if (plan.passes == 0) return std::nullopt;
    const double later_passes = static_cast<double>(plan.passes - place.pass);
    const double scheduled = dwell + plan.seconds_after(place.k) + later_passes * plan.later_pass_seconds;
    const double steps_after = static_cast<double>(plan.steps - 1 - place.k) +
                               later_passes * static_cast<double>(plan.steps - std::min(plan.first_of_later_passes, plan.steps - 1));
    return std::max(scheduled, steps_after * step_seconds + dwell);
}

bool ProgramStep(Port &port, const Step &step) {
    if (step.phase_degrees) return port.ProgramWithPhase(step.frequency_khz, *step.phase_degrees);
    return port.Program(step.frequency_khz);
}

bool PreloadStep(Port &port, const Step &step) {
    if (step.phase_degrees) return port.PreloadWithPhase(step.frequency_khz, *step.phase_degrees);
    return port.Preload(step.frequency_khz);
}

}  // namespace

bool UntilSignal::Wait(double seconds) { return process::WaitUnlessInterrupted(seconds); }

bool UntilSignal::Ending() const { return process::TerminationSignal() != 0; }

Summary RunPlan(Port &port, const Plan &plan, const std::function<void(const Landed &)> &tell) {
    UntilSignal control;
    return RunPlan(port, plan, tell, control);
}

Summary RunPlan(Port &port, const Plan &plan, const std::function<void(const Landed &)> &tell,
                     Control &control) {
    Summary summary;
    Clock::time_point start;       // when the first step landed
    Clock::duration due{};         // when the step is due, after start
    Clock::duration word_time{};   // one word's time, as the last load took it
    double previous_dwell = 0;
    double load_seconds = 0;       // what the last load into the idle register took
    TypicalDuration step_time;     // of the steps after the first: a load and a switch
    TypicalDuration behind_time;   // of those that came behind
    for (Place place; !Ended(plan, place, control); place = After(plan, place)) {
        if (control.Ending()) {
            summary.outcome = Outcome::kInterrupted;
            return summary;
        }
        const Step step = plan.step(place.k);
        const bool first = summary.steps_landed == 0;
        if (!first && !WaitUntil(control, start + due - word_time)) {
            summary.outcome = Outcome::kInterrupted;
            return summary;
        }
        const Clock::time_point begun = Clock::now();
        if (!ProgramStep(port, step)) {
            summary.outcome = Outcome::kPortFailed;
            return summary;
        }
        const Clock::time_point landed = Clock::now();
        Landed told;
        told.frequency_khz = step.frequency_khz;
        told.step = place.k + 1;
        told.pass = place.pass;
        if (first) {
            start = landed;
        } else {
            told.late_seconds = Seconds(landed - start - due);
            told.behind = previous_dwell > 0 && told.late_seconds > Seconds(landed - begun);
        }
        ++summary.steps_landed;
        summary.last_frequency_khz = step.frequency_khz;
        due += Duration(step.dwell_seconds);
        previous_dwell = step.dwell_seconds;
        const double words_seconds = Seconds(landed - begun) + load_seconds;
        if (!first) step_time.Add(words_seconds);
        told.seconds_left = SecondsLeft(plan, place, step.dwell_seconds, step_time.Median());
        if (told.behind) {
            ++summary.steps_behind;
            summary.most_late_seconds = std::max(summary.most_late_seconds, told.late_seconds);
            behind_time.Add(words_seconds);
            summary.behind_step_seconds = behind_time.Median();
        }
        tell(told);

        // The next step's frequency goes into the idle register while this one dwells.
        const Place next = After(plan, place);
        if (Ended(plan, next, control)) continue;
        const Clock::time_point load_begun = Clock::now();
        if (!PreloadStep(port, plan.step(next.k))) {
            summary.outcome = Outcome::kPortFailed;
            return summary;
        }
        load_seconds = Seconds(Clock::now() - load_begun);
        if (port.LastWords() > 0) word_time = (Clock::now() - load_begun) / port.LastWords();
    }
    if (summary.steps_landed > 0 && !WaitUntil(control, start + due)) summary.outcome = Outcome::kInterrupted;
    return summary;
}

}  // namespace steps
