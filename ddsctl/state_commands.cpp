#include "state_commands.h"

#include <utility>
#include <variant>

#include "angle_text.h"
#include "commands.h"
#include "frequency_text.h"
#include "interruption.h"
#include "output.h"
#include "phase_word.h"
#include "preset_range.h"
#include "saved_states.h"

namespace ddsctl {

namespace {

int Ending() { return TerminationSignal() != 0 ? 128 + TerminationSignal() : kDone; }

}  // namespace

std::string MadePhaseText(double degrees) {
    const std::uint16_t step = synth::PhaseStep(degrees);
    return "the synthesizer makes " + AngleText(synth::PhaseDegrees(step)) + " (phase step " + std::to_string(step) + ")";
}

int PhaseCommand(Generator &generator, const Invocation &invocation) {
    if (TerminationSignal() != 0) return Ending();
    if (!generator.SetPhase(invocation.phase_degrees)) return kPortFailed;
    WriteLine(invocation.port + ": phase " + AngleText(invocation.phase_degrees) + ", " +
              MadePhaseText(invocation.phase_degrees));
    return Ending();
}

std::optional<scpi::SavedState> ReadRecalledState(const Invocation &invocation, int &status) {
    const std::string command = "ddsctl: recall " + std::to_string(invocation.recall_state) + ": ";
    const scpi::SavedStateFile file;
    auto recalled = file.Recall(invocation.recall_state);
    if (const auto *refusal = std::get_if<scpi::StateRefusal>(&recalled)) {
        WriteErrorLine(command + refusal->detail);
        status = kRefused;
        return std::nullopt;
    }
    scpi::SavedState &state = std::get<scpi::SavedState>(recalled);
    if (!control::PresetInRange(state.frequency_khz, invocation.clock_khz)) {
        WriteErrorLine(command + "the state's frequency, " + control::FrequencyText(state.frequency_khz) +
                       ", does not fit the module's clock. " + control::PresetRefusal(invocation.clock_khz));
        status = kRefused;
        return std::nullopt;
    }
    return std::move(state);
}

int RecallCommand(Generator &generator, const Invocation &invocation, const scpi::SavedState &state) {
    if (TerminationSignal() != 0) return Ending();
    bool done = state.output_on || generator.SetOutput(false);
    done = done && generator.Program(state.frequency_khz) && generator.SetPhase(state.phase_degrees);
    done = done && (!state.output_on || generator.OutputOn() || generator.SetOutput(true));
    if (!done) return kPortFailed;
    std::string line = invocation.port + ": state " + std::to_string(invocation.recall_state) + ", " +
                       control::FrequencyText(state.frequency_khz) + ", phase " + AngleText(state.phase_degrees) + ", " +
                       (state.output_on ? "output on" : "output off");
    if (state.settings.mode != scpi::FrequencyMode::kFixed) {
        line += state.settings.mode == scpi::FrequencyMode::kSweep ? "; its sweep" : "; its list";
        line += " runs in serve, by INITiate";
    }
    WriteLine(line);
    return Ending();
}

}  // namespace ddsctl
