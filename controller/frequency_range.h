// Which frequencies every front end takes: from 0 up to, not including, half the module's clock
// (25000 kHz for the nominal 50 MHz). The tuning word of half the clock no longer fits, and a
// negative frequency gives words that address the wrong register of the chip. The port session
// refuses any other (PortSession::Refusal); the readers of frequencies ask the same rule, so that
// a command line or a sweep is refused whole before its port opens.
#pragma once

#include <string>

#include "controller/module_clock.h"
#include "synth/tuning_word.h"

namespace control {

// Half the clock: the first frequency whose tuning word does not fit.
inline double FrequencyLimitKhz(double clock_khz = kNominalClockKhz) { return clock_khz / 2; }

// The synthesizer's own test of the tuning word, so that the range and the word never disagree
// at the limit. Infinities and NaN fail it as well.
inline bool FrequencyInRange(double kilohertz, double clock_khz = kNominalClockKhz) {
    return kilohertz >= 0 && synth::FitsTuningWord(kilohertz, clock_khz);
}

// What the user is told when a frequency is refused: "The frequency must be from 0 kHz up to, but
// not including, 25000 kHz."
std::string RangeRefusal(double clock_khz = kNominalClockKhz);

}  // namespace control
