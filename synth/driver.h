// The synthesizer driver: frequencies become command words, and each word is clocked into the
// chip on the lines of the port that the port-line library holds open.
#pragma once

#include <cstdint>

namespace synth {

// Loads a new frequency (kHz) into the running synthesizer: five words.
// Throws FrequencyOverflow, before any line changes, when the tuning word does not fit.
void SetFrequency(double kilohertz);

// Resets the chip, loads the frequency and lets it run: seven words. Same overflow failure.
void InitSynthesizer(double kilohertz);

// Clocks bits 15..0 of the word out: DTR frames it, TXD clocks each bit, RTS carries it inverted.
void SendWord(std::int32_t word);

}  // namespace synth
