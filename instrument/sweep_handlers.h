// The handlers of the SOURce subsystem's sweep and list commands, and of INITiate and ABORt,
// for their rows of the command table (command_table.cpp), each on the instrument it is bound to.
#pragma once

#include "instrument/instrument.h"
#include "scpi/command.h"

namespace instrument::sweep {

scpi::Reply SetMode(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryMode(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

// FREQuency:STARt, :STOP, :CENTer and :SPAN, in kHz; queried in Hz.
scpi::Reply SetStart(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetStop(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetCenter(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetSpan(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryStart(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryStop(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryCenter(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QuerySpan(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

scpi::Reply SetPoints(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryPoints(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetDwell(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryDwell(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
// A pass's time: the dwell times the points.
scpi::Reply SetTime(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryTime(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetSpacing(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QuerySpacing(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

scpi::Reply SetListFrequencies(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryListFrequencies(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryListFrequencyPoints(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetListDwells(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryListDwells(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryListDwellPoints(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

scpi::Reply Initiate(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply SetContinuous(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply QueryContinuous(Instrument &instrument, scpi::Context &context, const scpi::Values &values);
scpi::Reply Abort(Instrument &instrument, scpi::Context &context, const scpi::Values &values);

}  // namespace instrument::sweep
