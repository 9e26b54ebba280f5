// The synthesizer driver: frequencies become command words, and each word is clocked into the
// chip on the lines of the port that the port-line library holds open.
#pragma once

#include <cstdint>

#include "tuning_word.h"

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

// The clean steps, for a chip already started: a frequency is loaded into the register that is
// not at the output, then one word switches to it, so the output goes from the old frequency to
// the new at once. Each throws nothing and sends the words as they are asked.
//
// Loads frequency register 0 or 1 with the tuning word: four words, low half first.
void LoadFrequencyRegister(int frequency_register, std::int32_t tuning_word);
// Chooses frequency register 0 or 1, with phase register 0: one word (SelectWord), which acts
// at once while the select word's bits choose (ChooseByBits), else once they do.
void SelectFrequencyRegister(int frequency_register);
// Hands the choice of the registers from the chip's pins to the select word's bits: one word,
// kSelectByBits. The window's SetFrequency gives it back to the pins (kSyncSelectClear).
void ChooseByBits();

// Clocks bits 15..0 of the word out: DTR frames it, TXD clocks each bit, RTS carries it inverted.
void SendWord(std::int32_t word);

}  // namespace synth
