// The commands of ddsctl that set the phase and recall a saved state, on an open generator.
#pragma once

#include <optional>
#include <string>

#include "ddsctl/command_line.h"
#include "instrument/generator.h"
#include "instrument/saved_states.h"

namespace ddsctl {

// `phase ANGLE`: the phase, then what the phase register makes of it.
int PhaseCommand(instrument::Generator &generator, const Invocation &invocation);

// `recall N`: the saved state, read before the port opens: empty where it cannot be had,
// refused (told, status 2), so that nothing is sent.
std::optional<instrument::SavedState> ReadRecalledState(const Invocation &invocation, int &status);
// Then its output, frequency and phase: the output off before the frequency where the state has
// it off, on after it otherwise. A sweep or list in the state is for serve's INITiate, and said so.
int RecallCommand(instrument::Generator &generator, const Invocation &invocation, const instrument::SavedState &state);

// "the synthesizer makes 89.912109375 degrees (phase step 1023)".
std::string MadePhaseText(double degrees);

}  // namespace ddsctl
