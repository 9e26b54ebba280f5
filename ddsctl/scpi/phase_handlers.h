// The handlers of the phase commands, [SOURce:]PHASe and LIST:PHASe, for their rows of the
// command table (command_table.cpp). Angles are in degrees unless sent in RAD, taken modulo 360.
#pragma once

#include "command_table.h"

namespace scpi::phase {

// MINimum and DEFault are 0, MAXimum the last step below 360.
Reply SetPhase(Context &context, const Values &values);
Reply QueryPhase(Context &context, const Values &values);

// The list's phases, one for each frequency or one for all: the list keys the phase with its
// frequencies, both switched by one word a step.
Reply SetListPhases(Context &context, const Values &values);
Reply QueryListPhases(Context &context, const Values &values);
Reply QueryListPhasePoints(Context &context, const Values &values);

// The phase nearest the angle that the phase register makes: 0 up to 360 less a step.
double StepDegrees(double degrees);
double MaximumDegrees();

}  // namespace scpi::phase
