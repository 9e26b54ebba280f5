#include "ddsctl/commands.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "controller/frequency_text.h"
#include "process/interruption.h"
#include "process/input_reader.h"
#include "controller/module_clock.h"
#include "process/output.h"
#include "ddsctl/progress.h"
#include "ddsctl/run_instruction.h"
#include "ddsctl/selftest_command.h"
#include "ddsctl/state_commands.h"
#include "instrument/serve.h"
#include "ddsctl/list_file.h"
#include "ddsctl/list_input.h"
#include "steps/plans.h"
#include "steps/run_plan.h"
#include "steps/sweep.h"
#include "synth/tuning_word.h"

namespace ddsctl {

namespace {

// A whole line, whatever bytes it holds.
void Answer(const std::string &line) { process::WriteLine(line); }

// The exit status for the end of a command: the signal's, if one came.
int Ending() { return process::TerminationSignal() != 0 ? 128 + process::TerminationSignal() : kDone; }

int SetCommand(instrument::Generator &generator, const Invocation &invocation) {
    if (process::TerminationSignal() != 0) return Ending();
    if (!generator.Program(invocation.frequency_khz)) return kPortFailed;
    Answer(invocation.port + ": " + control::FrequencyText(invocation.frequency_khz) + ", " +
           MadeText(invocation.frequency_khz, invocation.clock_khz));
    return Ending();
}

std::string OutputText(bool on) { return on ? "output on" : "output off"; }

int OutputCommand(instrument::Generator &generator, const Invocation &invocation) {
    if (process::TerminationSignal() != 0) return Ending();
    if (!generator.SetOutput(invocation.output_on)) return kPortFailed;
    Answer(invocation.port + ": " + OutputText(invocation.output_on));
    return Ending();
}

// Runs the steps with their progress on standard output, and a closing line where they came late.
int StepsCommand(instrument::Generator &generator, const std::string &port, const steps::Plan &plan, bool terminal) {
    ProgressReport progress([](std::string_view text) { process::WriteAll(STDOUT_FILENO, text); }, terminal);
    const steps::Summary summary = steps::RunPlan(generator, plan, [&](const steps::Landed &landed) {
        progress.Show({port, landed.frequency_khz, landed.step, plan.steps, landed.pass, plan.passes, landed.seconds_left,
                       landed.behind ? std::optional<double>(landed.late_seconds) : std::nullopt});
    });
    progress.Finish();
    if (summary.steps_behind > 0) {
        Answer(LatenessSummary(port, {summary.steps_behind, summary.steps_landed, summary.most_late_seconds, summary.behind_step_seconds}));
    }
    return summary.outcome == steps::Outcome::kPortFailed ? kPortFailed : Ending();
}

int SweepCommand(instrument::Generator &generator, const Invocation &invocation, bool terminal) {
    const steps::Sweep plan(invocation.sweep);
    return StepsCommand(generator, invocation.port, steps::PlanOfSweep(plan, invocation.sweep), terminal);
}

// The lines of `run`. Once the port has stopped working, every later line that needs the port is
// answered with the error; the others (wait, quit, a line refused) as before.
class Run {
public:
    Run(instrument::Generator &generator, double clock_khz) : generator_(generator), clock_khz_(clock_khz) {}

    // Answers one line; gives false for quit.
    bool AnswerLine(const process::InputText &line);
    bool port_failed() const { return port_failed_; }

private:
    void AnswerPortFailure() {
        port_failed_ = true;
        Answer("error " + generator_.Failure());
    }

    instrument::Generator &generator_;
    double clock_khz_;
    bool port_failed_ = false;
};

bool Run::AnswerLine(const process::InputText &line) {
    if (line.too_long) {
        Answer("error the line is longer than " + std::to_string(process::InputReader::kLongestLine) + " characters");
        return true;
    }
    const RunInstruction command = ReadInstruction(line.text, clock_khz_);
    if (const auto *set = std::get_if<SetInstruction>(&command)) {
        if (!generator_.Program(set->frequency_khz)) {
            AnswerPortFailure();
            return true;
        }
        Answer("ok " + control::FrequencyText(set->frequency_khz) + ", " + MadeText(set->frequency_khz, clock_khz_) +
               (generator_.OutputOn() ? "" : ", output off"));
    } else if (const auto *output = std::get_if<OutputInstruction>(&command)) {
        if (!generator_.SetOutput(output->on)) {
            AnswerPortFailure();
            return true;
        }
        Answer("ok " + OutputText(output->on));
    } else if (const auto *sweep_instruction = std::get_if<SweepInstruction>(&command)) {
        const steps::SweepRequest &sweep = sweep_instruction->sweep;
        const steps::Sweep plan(sweep);
        const steps::Summary summary = steps::RunPlan(generator_, steps::PlanOfSweep(plan, sweep), [](const steps::Landed &) {});
        if (summary.outcome == steps::Outcome::kPortFailed) AnswerPortFailure();
        if (summary.outcome == steps::Outcome::kDone) {
            const std::string passes = sweep.repeat == 1 ? "" : std::to_string(sweep.repeat) + " passes of ";
            Answer("ok " + passes + std::to_string(plan.steps()) + " steps from " + control::FrequencyText(sweep.start_khz) + " to " +
                   control::FrequencyText(summary.last_frequency_khz) + ", " + MadeText(summary.last_frequency_khz, clock_khz_));
        }
    } else if (const auto *wait = std::get_if<WaitInstruction>(&command)) {
        if (process::WaitUnlessInterrupted(wait->seconds)) Answer("ok waited " + control::PlainNumberText(wait->seconds) + " s");
    } else if (std::holds_alternative<QuitInstruction>(command)) {
        Answer("ok quit");
        return false;
    } else if (const auto *refusal = std::get_if<Refusal>(&command)) {
        Answer("error " + refusal->message);
    }
    return true;
}

// The list, read whole from its file or the input before the port is opened, up to its first
// refused line. Empty with the exit status where it cannot be had: refused (told), or a signal
// came while it was read.
std::optional<ListFile> ReadList(const Invocation &invocation, int input, int &status) {
    int fd = input;
    if (invocation.list_file) {
        std::string failure;
        fd = OpenListFile(*invocation.list_file, failure);
        if (fd < 0) {
            process::WriteErrorLine("ddsctl: cannot read " + *invocation.list_file + ": " + failure);
            status = kRefused;
            return std::nullopt;
        }
    }
    ListFileReader reader(invocation.clock_khz);
    std::string read_failure;
    {
        process::InputReader lines(fd);
        while (const std::optional<process::InputText> line = lines.Next()) {
            if (!reader.Add(line->text, line->too_long)) break;
        }
        read_failure = lines.failure();
    }
    if (invocation.list_file) close(fd);
    if (process::TerminationSignal() != 0) {
        status = Ending();
        return std::nullopt;
    }
    // A list cut short by a failed read is not the list: none of it runs.
    if (!read_failure.empty()) {
        process::WriteErrorLine("ddsctl: cannot read " + (invocation.list_file ? *invocation.list_file : std::string("the list")) +
                                ": " + read_failure);
        status = kRefused;
        return std::nullopt;
    }
    ListFile list = reader.Finish();
    if (!list.ok()) {
        process::WriteErrorLine("ddsctl: " + (invocation.list_file ? *invocation.list_file + ": " : std::string()) + list.refusal);
        status = kRefused;
        return std::nullopt;
    }
    return list;
}

int RunCommand(instrument::Generator &generator, int input, double clock_khz) {
    process::InputReader reader(input);
    Run run(generator, clock_khz);
    while (const std::optional<process::InputText> line = reader.Next()) {
        if (!run.AnswerLine(*line) || process::TerminationSignal() != 0) break;
    }
    if (process::TerminationSignal() != 0) return Ending();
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
    const double made = synth::MadeKilohertzFor(invocation.calibrate_set_khz, invocation.clock_khz);
    const double clock = control::CalibratedClockKhz(invocation.clock_khz, made, invocation.calibrate_measured_khz);
    if (!(clock >= control::kLowestClockKhz && clock <= control::kHighestClockKhz)) {
        const std::string worked_out = std::isfinite(clock) ? "the clock " + control::FrequencyText(clock)
                                                            : "a clock too large to be held";
        process::WriteErrorLine("ddsctl: " + control::FrequencyText(invocation.calibrate_measured_khz) + " measured for " +
                       control::FrequencyText(invocation.calibrate_set_khz) + " gives " + worked_out + ": " +
                       control::ClockRangeSentence());
        return kRefused;
    }
#ifdef _WIN32
    // The command that keeps the clock for every program started later, as Windows keeps settings.
    Answer(std::string("setx ") + control::kClockSetting + " " + control::ClockSettingText(clock));
#else
    Answer(std::string(control::kClockSetting) + "=" + control::ClockSettingText(clock));
#endif
    return kDone;
}

namespace {

int ServeCommand(instrument::Generator &generator, const Invocation &invocation) {
    const instrument::ServeOutcome outcome =
        instrument::Serve(generator, {invocation.port, invocation.port_name, invocation.listen, invocation.announce,
                                      invocation.vxi11, invocation.response_run});
    if (outcome.end != instrument::ServeEnd::kStopped) return kPortFailed;
    if (outcome.signal == 0) return kDone;
    process::WriteErrorLine("ddsctl: interrupted; " + invocation.port + " is closed");
    return 128 + outcome.signal;
}

}  // namespace

int Perform(instrument::Generator &generator, const Invocation &invocation, bool terminal, int input) {
    if (invocation.action == Action::kServe) return process::StatusAfterOutput(ServeCommand(generator, invocation));
    if (invocation.action == Action::kSelftest) return SelftestCommand(generator, invocation);
    std::optional<ListFile> list;
    if (invocation.action == Action::kList) {
        int status = kDone;
        list = ReadList(invocation, input, status);
        if (!list) return status;
    }
    std::optional<instrument::SavedState> recalled;
    if (invocation.action == Action::kRecall) {
        int status = kDone;
        recalled = ReadRecalledState(invocation, status);
        if (!recalled) return status;
    }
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
    case Action::kList:
        status = StepsCommand(generator, invocation.port,
                              list->steps.ForPasses(invocation.list_repeat, invocation.list_dwell_seconds), terminal);
        break;
    case Action::kOutput:
        status = OutputCommand(generator, invocation);
        break;
    case Action::kRun:
        status = RunCommand(generator, input, invocation.clock_khz);
        break;
    case Action::kPhase:
        status = PhaseCommand(generator, invocation);
        break;
    case Action::kRecall:
        status = RecallCommand(generator, invocation, *recalled);
        break;
    case Action::kHelp:
    case Action::kVersion:
    case Action::kServe:
    case Action::kCalibrate:
    case Action::kSelftest:
        break;
    }
    generator.Close();
    if (process::StandardOutputFailed()) return process::StatusAfterOutput(status);
    if (status > 128) process::WriteErrorLine("ddsctl: interrupted; " + invocation.port + " is closed");
    return status;
}

}  // namespace ddsctl
