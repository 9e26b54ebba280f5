// The phase registers' values: 12 bits, 360°/4096 a step, added to the top of the phase
// accumulator's output. An angle in degrees wraps modulo 360° and goes to the nearest step.
#pragma once

#include <array>
#include <cstdint>

#include "synth/command_words.h"

namespace synth {

constexpr int kPhaseSteps = 4096;
constexpr int kPhaseRegisters = 4;

// The step nearest the angle, 0 to 4095: -90° is 3072, 359.99° is 0 again. The angle must be finite.
std::uint16_t PhaseStep(double degrees);
// What the step puts out, 0 up to 360 less one step.
double PhaseDegrees(std::uint16_t step);

// The two words that load phase register 0 to 3: its low byte deferred, then bits 11..8 with it,
// so that the register takes all twelve bits at the second word.
std::array<CommandWord, 2> PhaseLoadWords(int phase_register, std::uint16_t step);

}  // namespace synth
