// Which frequencies the program takes: from 0 up to, not including, half the module's clock
// (25000 kHz for the nominal 50 MHz). The tuning word of half the clock no longer fits, and a
// negative frequency gives words that address the wrong register of the chip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "controller/module_clock.h"
#include "synth/tuning_word.h"

namespace control {

// Half the clock: the first frequency whose tuning word does not fit.
inline double FrequencyLimitKhz(double clock_khz = kNominalClockKhz) { return clock_khz / 2; }

// The synthesizer's own test of the tuning word, so that the range and the word never disagree
// at the limit. Infinities and NaN fail it as well.
inline bool PresetInRange(double kilohertz, double clock_khz = kNominalClockKhz) {
    return kilohertz >= 0 && synth::FitsTuningWord(kilohertz, clock_khz);
}

// A preset as the window reads it: the leading number of the text in kHz, blanks ignored, 0 for a
// text without one (number_text.h). Nothing for a number that a double cannot hold, which would
// be taken for another frequency (an infinity or 0). Whether the frequency lies in the range is
// the port session's to say (PortSession::Refusal).
std::optional<double> ReadPreset(std::string_view text);

// What the user is told when a frequency is refused: "The frequency must be from 0 kHz up to, but
// not including, 25000 kHz."
std::string PresetRefusal(double clock_khz = kNominalClockKhz);

}  // namespace control
