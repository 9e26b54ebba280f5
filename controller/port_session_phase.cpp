// The port session's phase steps; the rest of the session is in port_session.cpp.
#include <cmath>
#include <stdexcept>
#include <utility>

#include "controller/port_session.h"
#include "synth/driver.h"
#include "synth/phase_word.h"

namespace control {

namespace {

// Refused before any word goes out, as the driver refuses a tuning word that does not fit.
std::uint16_t PhaseStepOf(double degrees) {
    if (!std::isfinite(degrees)) throw std::domain_error("The phase must be a finite angle.");
    return synth::PhaseStep(degrees);
}

}  // namespace

SessionResult PortSession::SetPhase(double degrees) {
    SessionResult result;
    const bool driven = RunDriver(result, [this, &result, degrees] {
        const std::vector<synth::CommandWord> words = registers_.SwitchPhase(PhaseStepOf(degrees));
        synth::SendWords(words);
        result.words = words.size();
    });
    return Finish(std::move(result), driven);
}

SessionResult PortSession::ProgramWithPhase(double kilohertz, double degrees) {
    SessionResult result;
    if (Refused(result, kilohertz)) return Finish(std::move(result), false);
    const bool driven = RunDriver(result, [this, &result, kilohertz, degrees] {
        const std::int32_t tuning_word = synth::TuningWord(kilohertz, clock_khz_);
        const std::uint16_t phase_step = PhaseStepOf(degrees);
        if (unprogrammed_ || !registers_.Known()) StartUp(result, kilohertz);
        const std::vector<synth::CommandWord> words = registers_.SwitchBoth(tuning_word, phase_step);
        synth::SendWords(words);
        result.words += words.size();
    });
    return Finish(std::move(result), driven);
}

SessionResult PortSession::PreloadWithPhase(double kilohertz, double degrees) {
    SessionResult result;
    if (Refused(result, kilohertz)) return Finish(std::move(result), false);
    const bool driven = RunDriver(result, [this, &result, kilohertz, degrees] {
        const std::vector<synth::CommandWord> words =
            registers_.PreloadBoth(synth::TuningWord(kilohertz, clock_khz_), PhaseStepOf(degrees));
        synth::SendWords(words);
        result.words = words.size();
    });
    return Finish(std::move(result), driven);
}

}  // namespace control
