// The handlers of *SAV and *RCL, 0 to 9 (saved_states.h): the frequency, the output switch, the
// phase and the sweep and list settings, kept in the user's state folder from one serve to the next.
#pragma once

#include "instrument/instrument.h"
#include "instrument/saved_states.h"
#include "scpi/command.h"

namespace instrument::saved_states {

scpi::Reply Save(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply Recall(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

// The instrument as the state has it: a sweep that goes on ended, the settings, then the output
// off before or on after the frequency and the phase, so that the output never shows the old
// state's frequency with the new state's switch. The error of the first step that failed.
StateRefusal Apply(Instrument &instrument, const SavedState &state);

}  // namespace instrument::saved_states
