#include "synth/phase_word.h"

#include <cmath>

namespace synth {

std::uint16_t PhaseStep(double degrees) {
    // fmod is exact, so a large angle wraps without losing its remainder; the rounding to a step
    // may give 4096, which is 0 again.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    const long step = std::lround(wrapped / 360.0 * kPhaseSteps);
    return static_cast<std::uint16_t>(step % kPhaseSteps);
}

double PhaseDegrees(std::uint16_t step) { return static_cast<double>(step % kPhaseSteps) * 360.0 / kPhaseSteps; }

std::array<CommandWord, 2> PhaseLoadWords(int phase_register, std::uint16_t step) {
    const std::uint32_t bits = step % kPhaseSteps;
    return {FrequencyWord(Command::kDeferPhase8, PhaseLowByte(phase_register), bits & 0xFFu),
            FrequencyWord(Command::kWritePhase16, PhaseHighByte(phase_register), bits >> 8)};
}

}  // namespace synth
