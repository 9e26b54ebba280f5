// The frequencies that SCPI's answers give, worked out on the module's clock by the tuning-word
// arithmetic (synth/tuning_word.h).
#pragma once

#include <string>

#include "scpi/parameter.h"

namespace instrument {

// The frequency that the chip makes for `kilohertz` on the clock, in Hz, as an NR3 answer:
// "9.999999972E+05". A frequency that is not known (NaN: the last load failed) is SCPI's "not
// a number", "9.91E+37".
std::string ActualFrequencyText(double kilohertz, double clock_khz);

// A number as an NR3 answer with ten digits: "1.000000000E+03".
std::string NumberText(double number);

// The largest frequency the clock takes, in kHz: the one of the largest tuning word.
double MaximumKhz(double clock_khz);

// The frequency in kHz that a frequency parameter gives: its number, or MINimum 0 Hz, MAXimum
// MaximumKhz and DEFault the start-up frequency.
double KilohertzOf(const scpi::Value &value, double clock_khz);

}  // namespace instrument
