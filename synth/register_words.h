// The words that load either frequency register, for the clean steps of the command line and the
// server (the window's own load is FrequencyLoadWords, register 0).
#pragma once

#include <array>

#include "synth/command_words.h"
#include "synth/tuning_word.h"

namespace synth {

// The four words that load frequency register 0 or 1 with the bytes, low half first: the same
// defer-then-write pairs for either register, at its own addresses.
std::array<CommandWord, 4> RegisterLoadWords(int frequency_register, const TuningBytes &bytes);

}  // namespace synth
