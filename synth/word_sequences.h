// The sequences of command words that the driver sends, named once: the driver sends them, and
// whoever works out what a sequence costs on a port counts their line changes (line_work.h).
#pragma once

#include <vector>

#include "synth/command_words.h"
#include "synth/register_plan.h"
#include "synth/tuning_word.h"

namespace synth {

// A new frequency into register 0 and the pins' choice: five words (SetFrequency). Throws
// FrequencyOverflow when the tuning word does not fit the clock.
std::vector<CommandWord> FrequencyChangeWords(double kilohertz, double clock_khz = kMasterClockKhz);

// The reset, the frequency, then the chip let run (or held still when `run` is false): seven
// words (InitSynthesizer). Same overflow failure.
std::vector<CommandWord> StartUpWords(double kilohertz, double clock_khz = kMasterClockKhz, bool run = true);

// The start-up as a port session sends it after an opening: StartUpWords, then the words that
// hand the choice of the frequency registers to the select word's bits, so that every later
// change loads the idle register and switches with one word (plan.Switch). `plan` is left
// knowing what the words leave in the chip. Same overflow failure, before `plan` changes.
std::vector<CommandWord> SessionStartUpWords(RegisterPlan &plan, double kilohertz, double clock_khz = kMasterClockKhz,
                                             bool run = true);

}  // namespace synth
