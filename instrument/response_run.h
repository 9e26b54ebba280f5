// The commands that an oscilloscope's frequency-response (Bode plot) run sends to the generator it
// drives over VXI-11, in that generator's own language, given beside the SCPI table when serve is
// asked for them (--bode). The run asks the generator who it is, sets the load and the sine wave
// with its frequency, amplitude, offset and phase (C1:OUTP LOAD,50;BSWV WVTP,SINE,PHSE,0,FRQ,...),
// switches the output on, asks the wave back (C1:BSWV?), then steps the frequency
// (C1:BSWV FRQ,...) and switches the output off. The frequency, the phase and the output act; the
// amplitude and the offset are set on the module's board, so they are taken and kept for the
// answer only, which standard error says once.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/instrument.h"
#include "scpi/command.h"

namespace instrument::response_run {

// What the run set that the module does not act on, for C1:BSWV?.
struct Wave {
    std::mutex mutex;
    double amplitude_volts = 1;
    double offset_volts = 0;
    std::once_flag told_board_settings;
};

// The rows: C1:BSWV, C1:BSWV?, C1:OUTP, C1:OUTP?.
std::vector<scpi::Command> Commands(Instrument &instrument, Wave &wave);

// The identification query the oscilloscope sends first, which is not SCPI (its header has
// hyphens), answered before the SCPI reader sees it; nothing for any other line.
std::optional<std::string> Identification(std::string_view line);

}  // namespace instrument::response_run
