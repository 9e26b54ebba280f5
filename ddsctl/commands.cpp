#include "commands.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <chrono>

#include "frequency_text.h"
#include "interruption.h"
#include "line_reader.h"
#include "module_clock.h"
#include "output.h"
#include "progress.h"
#include "run_line.h"
#include "serve.h"
#include "sweep_plan.h"
#include "tuning_word.h"

namespace ddsctl {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A whole line, whatever bytes it holds.
void Answer(const std::string &line) { WriteLine(line); }

// The exit status for the end of a command: the signal's, if one came.
int Ending() { return TerminationSignal() != 0 ? 128 + TerminationSignal() : kDone; }

enum class Outcome { kDone, kInterrupted, kPortFailed };

// Sends each frequency of the sweep, holding each for the dwell, and tells each step once it is
// on the lines. Ends early when a termination signal comes or a step's words do not go out.
template <typename Tell>
Outcome Sweep(Generator &generator, const SweepRequest &sweep, Tell tell) {
    const SweepPlan plan(sweep.start_khz, sweep.stop_khz, sweep.step_khz);
    for (std::uint64_t pass = 1; sweep.repeat == 0 || pass <= sweep.repeat; ++pass) {
        for (std::uint64_t k = 0; k < plan.steps(); ++k) {
            if (TerminationSignal() != 0) return Outcome::kInterrupted;
            const double frequency = plan.Frequency(k);
            const Clock::time_point start = Clock::now();
            if (!generator.Program(frequency)) return Outcome::kPortFailed;
            tell(frequency, k + 1, plan.steps(), pass, SecondsSince(start));
            if (!WaitUnlessInterrupted(sweep.dwell_seconds)) return Outcome::kInterrupted;
        }
    }
    return Outcome::kDone;
}

int SetCommand(Generator &generator, const Invocation &invocation) {
    if (TerminationSignal() != 0) return Ending();
    if (!generator.Program(invocation.frequency_khz)) return kPortFailed;
    Answer(invocation.port + ": " + FrequencyText(invocation.frequency_khz) + ", " +
           MadeText(invocation.frequency_khz, invocation.clock_khz));
    return Ending();
}

std::string OutputText(bool on) { return on ? "output on" : "output off"; }

int OutputCommand(Generator &generator, const Invocation &invocation) {
    if (TerminationSignal() != 0) return Ending();
    if (!generator.SetOutput(invocation.output_on)) return kPortFailed;
    Answer(invocation.port + ": " + OutputText(invocation.output_on));
    return Ending();
}

int SweepCommand(Generator &generator, const Invocation &invocation, bool terminal) {
    const SweepRequest &sweep = invocation.sweep;
    ProgressReport progress([](std::string_view text) { WriteAll(STDOUT_FILENO, text); }, terminal);
    const Outcome outcome = Sweep(generator, sweep, [&](double frequency, std::uint64_t step, std::uint64_t steps, std::uint64_t pass,
                                double sequence_seconds) {
        ProgressStep shown{invocation.port, frequency, step, steps, pass, sweep.repeat, std::nullopt};
        if (sweep.repeat != 0) {
            // The steps still to come, each as long as the last one and its dwell, and this one's dwell.
            const double later_steps = static_cast<double>(steps - step) +
                                       static_cast<double>(sweep.repeat - pass) * static_cast<double>(steps);
            shown.seconds_left = later_steps * (sequence_seconds + sweep.dwell_seconds) + sweep.dwell_seconds;
        }
        progress.Show(shown);
    });
    progress.Finish();
    return outcome == Outcome::kPortFailed ? kPortFailed : Ending();
}

// The lines of `run`. Once the port has stopped working, every later line that needs the port is
// answered with the error; the others (wait, quit, a line refused) as before.
class Run {
public:
    Run(Generator &generator, double clock_khz) : generator_(generator), clock_khz_(clock_khz) {}

    // Answers one line; gives false for quit.
    bool AnswerLine(const InputLine &line);
    bool port_failed() const { return port_failed_; }

private:
    void AnswerPortFailure() {
        port_failed_ = true;
        Answer("error " + generator_.Failure());
    }

    Generator &generator_;
    double clock_khz_;
    bool port_failed_ = false;
};

bool Run::AnswerLine(const InputLine &line) {
    if (line.too_long) {
        Answer("error the line is longer than " + std::to_string(LineReader::kLongestLine) + " characters");
        return true;
    }
    const RunLine command = ReadRunLine(line.text, clock_khz_);
    if (const auto *set = std::get_if<SetLine>(&command)) {
        if (!generator_.Program(set->frequency_khz)) {
            AnswerPortFailure();
            return true;
        }
        Answer("ok " + FrequencyText(set->frequency_khz) + ", " + MadeText(set->frequency_khz, clock_khz_) +
               (generator_.OutputOn() ? "" : ", output off"));
    } else if (const auto *output = std::get_if<OutputLine>(&command)) {
        if (!generator_.SetOutput(output->on)) {
            AnswerPortFailure();
            return true;
        }
        Answer("ok " + OutputText(output->on));
    } else if (const auto *sweep_line = std::get_if<SweepLine>(&command)) {
        const SweepRequest &sweep = sweep_line->sweep;
        double last = sweep.start_khz;
        std::uint64_t count = 0;
        const Outcome outcome = Sweep(generator_, sweep, [&](double frequency, std::uint64_t, std::uint64_t steps,
                                                             std::uint64_t, double) {
            last = frequency;
            count = steps;
        });
        if (outcome == Outcome::kPortFailed) AnswerPortFailure();
        if (outcome == Outcome::kDone) {
            Answer("ok " + std::to_string(count) + " steps from " + FrequencyText(sweep.start_khz) + " to " +
                   FrequencyText(last) + ", " + MadeText(last, clock_khz_));
        }
    } else if (const auto *wait = std::get_if<WaitLine>(&command)) {
        if (WaitUnlessInterrupted(wait->seconds)) Answer("ok waited " + PlainNumberText(wait->seconds) + " s");
    } else if (std::holds_alternative<QuitLine>(command)) {
        Answer("ok quit");
        return false;
    } else if (const auto *refusal = std::get_if<Refusal>(&command)) {
        Answer("error " + refusal->message);
    }
    return true;
}

int RunCommand(Generator &generator, int input, double clock_khz) {
    LineReader reader(input);
    Run run(generator, clock_khz);
    while (const std::optional<InputLine> line = reader.Next()) {
        if (!run.AnswerLine(*line) || TerminationSignal() != 0) break;
    }
    if (TerminationSignal() != 0) return Ending();
    return run.port_failed() ? kPortFailed : kDone;
}

}  // namespace

std::string MadeText(double kilohertz, double clock_khz) {
    const std::int32_t tuning_word = synth::TuningWord(kilohertz, clock_khz);
    const double made = synth::MadeKilohertz(tuning_word, clock_khz);
    char number[64];
    const auto end = std::to_chars(number, number + sizeof number, made, std::chars_format::fixed, 6).ptr;
    return "the synthesizer makes " + std::string(number, end) + " kHz (tuning word " + std::to_string(tuning_word) +
           ")";
}

int CalibrateCommand(const Invocation &invocation) {
    // The frequency the chip made for SET, to its tuning word's step, was what the counter measured.
    const double made = synth::MadeKilohertz(synth::TuningWord(invocation.calibrate_set_khz, invocation.clock_khz),
                                             invocation.clock_khz);
    const double clock = CalibratedClockKhz(invocation.clock_khz, made, invocation.calibrate_measured_khz);
    if (!(clock >= kLowestClockKhz && clock <= kHighestClockKhz)) {
        const std::string worked_out = std::isfinite(clock) ? "the clock " + FrequencyText(clock)
                                                            : "a clock too large to be held";
        WriteErrorLine("ddsctl: " + FrequencyText(invocation.calibrate_measured_khz) + " measured for " +
                       FrequencyText(invocation.calibrate_set_khz) + " gives " + worked_out + ": " +
                       ClockRangeSentence());
        return kRefused;
    }
    Answer(std::string(kClockSetting) + "=" + ClockSettingText(clock));
    return kDone;
}

int Perform(Generator &generator, const Invocation &invocation, bool terminal, int input) {
    if (invocation.action == Action::kServe) return StatusAfterOutput(ServeCommand(generator, invocation));
    if (!generator.Open(invocation.port_name)) {
        generator.Close();
        return kPortFailed;
    }
    int status = kDone;
    switch (invocation.action) {
    case Action::kSet:
        status = SetCommand(generator, invocation);
        break;
    case Action::kSweep:
        status = SweepCommand(generator, invocation, terminal);
        break;
    case Action::kOutput:
        status = OutputCommand(generator, invocation);
        break;
    case Action::kRun:
        status = RunCommand(generator, input, invocation.clock_khz);
        break;
    case Action::kHelp:
    case Action::kVersion:
    case Action::kServe:
    case Action::kCalibrate:
        break;
    }
    generator.Close();
    if (StandardOutputFailed()) return StatusAfterOutput(status);
    if (status > 128) WriteErrorLine("ddsctl: interrupted; " + invocation.port + " is closed");
    return status;
}

}  // namespace ddsctl
