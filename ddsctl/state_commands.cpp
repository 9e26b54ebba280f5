#include "ddsctl/state_commands.h"

#include <utility>
#include <variant>

#include "controller/frequency_text.h"
#include "controller/frequency_range.h"
#include "ddsctl/angle_text.h"
#include "ddsctl/commands.h"
#include "instrument/saved_states.h"
#include "process/interruption.h"
#include "process/output.h"
#include "synth/phase_word.h"

namespace ddsctl {

namespace {

int Ending() { return process::TerminationSignal() != 0 ? 128 + process::TerminationSignal() : kDone; }

}  // namespace

std::string MadePhaseText(double degrees) {
    const std::uint16_t step = synth::PhaseStep(degrees);
    return "the synthesizer makes " + AngleText(synth::PhaseDegrees(step)) + " (phase step " + std::to_string(step) + ")";
}

int PhaseCommand(instrument::Generator &generator, const Invocation &invocation) {
    if (process::TerminationSignal() != 0) return Ending();
    if (!generator.SetPhase(invocation.phase_degrees)) return kPortFailed;
    process::WriteLine(invocation.port + ": phase " + AngleText(invocation.phase_degrees) + ", " +
              MadePhaseText(invocation.phase_degrees));
    return Ending();
}

std::optional<instrument::SavedState> ReadRecalledState(const Invocation &invocation, int &status) {
    const std::string command = "ddsctl: recall " + std::to_string(invocation.recall_state) + ": ";
    const instrument::SavedStateFile file;
    auto recalled = file.Recall(invocation.recall_state);
    if (const auto *refusal = std::get_if<instrument::StateRefusal>(&recalled)) {
        process::WriteErrorLine(command + refusal->detail);
        status = kRefused;
        return std::nullopt;
    }
    instrument::SavedState &state = std::get<instrument::SavedState>(recalled);
    if (!control::FrequencyInRange(state.frequency_khz, invocation.clock_khz)) {
        process::WriteErrorLine(command + "the state's frequency, " + control::FrequencyText(state.frequency_khz) +
                       ", does not fit the module's clock. " + control::RangeRefusal(invocation.clock_khz));
        status = kRefused;
        return std::nullopt;
    }
    return std::move(state);
}

int RecallCommand(instrument::Generator &generator, const Invocation &invocation, const instrument::SavedState &state) {
    if (process::TerminationSignal() != 0) return Ending();
    bool done = state.output_on || generator.SetOutput(false);
    done = done && generator.Program(state.frequency_khz) && generator.SetPhase(state.phase_degrees);
    done = done && (!state.output_on || generator.OutputOn() || generator.SetOutput(true));
    if (!done) return kPortFailed;
    std::string line = invocation.port + ": state " + std::to_string(invocation.recall_state) + ", " +
                       control::FrequencyText(state.frequency_khz) + ", phase " + AngleText(state.phase_degrees) + ", " +
                       (state.output_on ? "output on" : "output off");
    if (state.settings.mode != instrument::FrequencyMode::kFixed) {
        line += state.settings.mode == instrument::FrequencyMode::kSweep ? "; its sweep" : "; its list";
        line += " runs in serve, by INITiate";
    }
    process::WriteLine(line);
    return Ending();
}

}  // namespace ddsctl
