// The handlers of the phase commands, [SOURce:]PHASe and LIST:PHASe, for their rows of the
// command table (command_table.cpp), each on the instrument it is bound to. Angles are in degrees
// unless sent in RAD, taken modulo 360.
#pragma once

#include "instrument/instrument.h"
#include "scpi/command.h"

namespace instrument::phase {

// MINimum and DEFault are 0, MAXimum the last step below 360.
scpi::Reply SetPhase(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryPhase(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

// The list's phases, one for each frequency or one for all: the list keys the phase with its
// frequencies, both switched by one word a step.
scpi::Reply SetListPhases(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryListPhases(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryListPhasePoints(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

// The phase nearest the angle that the phase register makes: 0 up to 360 less a step.
double StepDegrees(double degrees);
double MaximumDegrees();

}  // namespace instrument::phase
