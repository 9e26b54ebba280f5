// The synthesizer driver: frequencies become command words, and each word is clocked into the
// chip on the lines of the port that the port-line library holds open.
#pragma once

#include <cstdint>
#include <vector>

#include "synth/command_words.h"
#include "synth/tuning_word.h"

namespace synth {

// Loads a new frequency (kHz) into the synthesizer: five words. The sleep, reset and clear flags
// stay as they are, so a chip held still stays still with the new frequency loaded.
// Throws FrequencyOverflow, before any line changes, when the tuning word does not fit the clock.
void SetFrequency(double kilohertz, double clock_khz = kMasterClockKhz);

// Resets the chip, loads the frequency and lets it run: seven words. Same overflow failure. With
// `run` false the last word holds the chip still instead (OutputWord(false)), so the output
// stays off with the frequency loaded.
void InitSynthesizer(double kilohertz, double clock_khz = kMasterClockKhz, bool run = true);

// The output off or on: one word of the sleep, reset and clear control. Off holds the chip in
// sleep and reset, so no signal comes out; on releases it, and it runs again at the frequency
// register 0 holds, without a reload.
void SetOutput(bool on);

// Sends the words in order, such as the clean steps that RegisterPlan gives.
void SendWords(const std::vector<CommandWord> &words);

// Clocks bits 15..0 of the word out: DTR frames it, TXD clocks each bit, RTS carries it inverted.
void SendWord(std::int32_t word);

}  // namespace synth
