#include "instrument/saved_state_handlers.h"

#include <cmath>
#include <string>

#include "controller/frequency_range.h"

namespace instrument::saved_states {

using namespace scpi;

namespace {

// The state's number, a whole number from 0 to 9; -1 for any other.
int SlotOf(const Value &value) {
    const double number = value.number;
    if (!(number >= 0 && number < kSavedStateCount) || std::floor(number) != number) return -1;
    return static_cast<int>(number);
}

Reply Refused(const StateRefusal &refusal) { return Refuse(refusal.error, refusal.detail); }

}  // namespace

StateRefusal Apply(Instrument &instrument, const SavedState &state) {
    if (!control::FrequencyInRange(state.frequency_khz, instrument.ClockKhz())) {
        return {Error::kDataOutOfRange, "the state's frequency is beyond the module's clock"};
    }
    instrument.AbortSweep();
    instrument.ChangeSettings([&state](SweepSettings &settings) {
        settings = state.settings;
        return Error::kNone;
    });
    bool done = state.output_on || instrument.SetOutput(false);
    done = done && instrument.Program(state.frequency_khz) && instrument.SetPhase(state.phase_degrees);
    done = done && (!state.output_on || instrument.OutputOn() || instrument.SetOutput(true));
    return done ? StateRefusal{} : StateRefusal{Error::kHardware, {}};
}

Reply Save(Instrument &instrument, Context &, const Values &values) {
    const int slot = SlotOf(values[0]);
    if (slot < 0) return Refuse(Error::kDataOutOfRange, "the states are 0 to 9");
    SavedState state;
    state.frequency_khz = instrument.FrequencyKhz();
    state.output_on = instrument.OutputOn();
    state.phase_degrees = instrument.PhaseDegrees();
    state.settings = instrument.Settings();
    // A load that failed leaves nothing known to save.
    if (std::isnan(state.frequency_khz) || std::isnan(state.phase_degrees)) {
        return Refuse(Error::kSettingsConflict, "the frequency or phase on the output is not known");
    }
    SavedStateFile file;
    if (const std::optional<StateRefusal> refusal = file.Save(slot, state)) return Refused(*refusal);
    return Done();
}

Reply Recall(Instrument &instrument, Context &, const Values &values) {
    const int slot = SlotOf(values[0]);
    if (slot < 0) return Refuse(Error::kDataOutOfRange, "the states are 0 to 9");
    const SavedStateFile file;
    const auto recalled = file.Recall(slot);
    if (const auto *refusal = std::get_if<StateRefusal>(&recalled)) return Refused(*refusal);
    const StateRefusal applied = Apply(instrument, std::get<SavedState>(recalled));
    return applied.error == Error::kNone ? Done() : Refused(applied);
}

}  // namespace instrument::saved_states
