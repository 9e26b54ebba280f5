// The handlers of the SOURce subsystem's sweep and list commands, and of INITiate and ABORt,
// for their rows of the command table (command_table.cpp).
#pragma once

#include "command_table.h"

namespace scpi::sweep {

Reply SetMode(Context &context, const Values &values);
Reply QueryMode(Context &context, const Values &values);

// FREQuency:STARt, :STOP, :CENTer and :SPAN, in kHz; queried in Hz.
Reply SetStart(Context &context, const Values &values);
Reply SetStop(Context &context, const Values &values);
Reply SetCenter(Context &context, const Values &values);
Reply SetSpan(Context &context, const Values &values);
Reply QueryStart(Context &context, const Values &values);
Reply QueryStop(Context &context, const Values &values);
Reply QueryCenter(Context &context, const Values &values);
Reply QuerySpan(Context &context, const Values &values);

Reply SetPoints(Context &context, const Values &values);
Reply QueryPoints(Context &context, const Values &values);
Reply SetDwell(Context &context, const Values &values);
Reply QueryDwell(Context &context, const Values &values);
// A pass's time: the dwell times the points.
Reply SetTime(Context &context, const Values &values);
Reply QueryTime(Context &context, const Values &values);
Reply SetSpacing(Context &context, const Values &values);
Reply QuerySpacing(Context &context, const Values &values);

Reply SetListFrequencies(Context &context, const Values &values);
Reply QueryListFrequencies(Context &context, const Values &values);
Reply QueryListFrequencyPoints(Context &context, const Values &values);
Reply SetListDwells(Context &context, const Values &values);
Reply QueryListDwells(Context &context, const Values &values);
Reply QueryListDwellPoints(Context &context, const Values &values);

Reply Initiate(Context &context, const Values &values);
Reply SetContinuous(Context &context, const Values &values);
Reply QueryContinuous(Context &context, const Values &values);
Reply Abort(Context &context, const Values &values);

}  // namespace scpi::sweep
