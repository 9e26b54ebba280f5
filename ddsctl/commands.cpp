#include "commands.h"

#include <unistd.h>

#include <charconv>
#include <chrono>

#include "frequency_text.h"
#include "interruption.h"
#include "line_reader.h"
#include "output.h"
#include "progress.h"
#include "run_line.h"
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
    Answer(invocation.port + ": " + FrequencyText(invocation.frequency_khz) + ", " + MadeText(invocation.frequency_khz));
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
    Run(Generator &generator, const PortMessages &messages) : generator_(generator), messages_(messages) {}

    // Answers one line; gives false for quit.
    bool AnswerLine(const InputLine &line);
    bool port_failed() const { return port_failed_; }

private:
    void AnswerPortFailure() {
        port_failed_ = true;
        Answer("error " + messages_.Last());
    }

    Generator &generator_;
    const PortMessages &messages_;
    bool port_failed_ = false;
};

bool Run::AnswerLine(const InputLine &line) {
    if (line.too_long) {
        Answer("error the line is longer than " + std::to_string(LineReader::kLongestLine) + " characters");
        return true;
    }
    const RunLine command = ReadRunLine(line.text);
    if (const auto *set = std::get_if<SetLine>(&command)) {
        if (!generator_.Program(set->frequency_khz)) {
            AnswerPortFailure();
            return true;
        }
        Answer("ok " + FrequencyText(set->frequency_khz) + ", " + MadeText(set->frequency_khz));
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
                   FrequencyText(last) + ", " + MadeText(last));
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

int RunCommand(Generator &generator, const PortMessages &messages, int input) {
    LineReader reader(input);
    Run run(generator, messages);
    while (const std::optional<InputLine> line = reader.Next()) {
        if (!run.AnswerLine(*line) || TerminationSignal() != 0) break;
    }
    if (TerminationSignal() != 0) return Ending();
    return run.port_failed() ? kPortFailed : kDone;
}

}  // namespace

std::string MadeText(double kilohertz) {
    const std::int32_t tuning_word = synth::TuningWord(kilohertz);
    const double made = static_cast<double>(tuning_word) * synth::kMasterClockKhz / 4294967296.0;
    char number[64];
    const auto end = std::to_chars(number, number + sizeof number, made, std::chars_format::fixed, 6).ptr;
    return "the synthesizer makes " + std::string(number, end) + " kHz (tuning word " + std::to_string(tuning_word) +
           ")";
}

int Perform(Generator &generator, const PortMessages &messages, const Invocation &invocation, bool terminal,
            int input) {
    if (!generator.Open(invocation.port)) {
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
    case Action::kRun:
        status = RunCommand(generator, messages, input);
        break;
    case Action::kHelp:
    case Action::kVersion:
        break;
    }
    generator.Close();
    if (status > 128) WriteErrorLine("ddsctl: interrupted; " + invocation.port + " is closed");
    return status;
}

}  // namespace ddsctl
