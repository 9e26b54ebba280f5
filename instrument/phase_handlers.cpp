#include "instrument/phase_handlers.h"

#include <cmath>
#include <string>

#include "instrument/frequency_answers.h"
#include "synth/phase_word.h"

namespace instrument::phase {

using namespace scpi;

double StepDegrees(double degrees) { return synth::PhaseDegrees(synth::PhaseStep(degrees)); }

double MaximumDegrees() { return synth::PhaseDegrees(synth::kPhaseSteps - 1); }

namespace {

// A list that keys the phase sets the phase itself while it runs.
bool KeyingListRuns(const Instrument &instrument) {
    if (!instrument.SweepGoing()) return false;
    const SweepSettings settings = instrument.Settings();
    return settings.mode == FrequencyMode::kList && !settings.list_phase_degrees.empty();
}

std::string PhaseText(double degrees) { return std::isnan(degrees) ? "9.91E+37" : NumberText(degrees); }

}  // namespace

Reply SetPhase(Instrument &instrument, Context &, const Values &values) {
    const Value &value = values[0];
    double degrees = value.number;
    if (value.special == Special::kMinimum || value.special == Special::kDefault) degrees = 0;
    if (value.special == Special::kMaximum) degrees = MaximumDegrees();
    if (KeyingListRuns(instrument)) return Refuse(Error::kSettingsConflict, "the list sets the phase while it runs");
    if (!instrument.SetPhase(degrees)) return Refuse(Error::kHardware);
    return Done();
}

Reply QueryPhase(Instrument &instrument, Context &, const Values &values) {
    if (!values[0].given) return Answer(PhaseText(instrument.PhaseDegrees()));
    return Answer(NumberText(values[0].keyword == 0 ? 0 : MaximumDegrees()));
}

Reply SetListPhases(Instrument &instrument, Context &, const Values &values) {
    std::vector<double> phases;
    for (const double degrees : values[0].numbers) phases.push_back(StepDegrees(degrees));
    const Error error = instrument.ChangeSettings([&phases](SweepSettings &s) {
        s.list_phase_degrees = phases;
        return Error::kNone;
    });
    return error == Error::kNone ? Done() : Refuse(error);
}

Reply QueryListPhases(Instrument &instrument, Context &, const Values &) {
    std::string text;
    for (const double degrees : instrument.Settings().list_phase_degrees) text += (text.empty() ? "" : ",") + NumberText(degrees);
    return Answer(text);
}

Reply QueryListPhasePoints(Instrument &instrument, Context &, const Values &) {
    return Answer(std::to_string(instrument.Settings().list_phase_degrees.size()));
}

}  // namespace instrument::phase
