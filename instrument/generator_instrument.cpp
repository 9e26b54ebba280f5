#include "instrument/generator_instrument.h"

#include <limits>
#include <utility>

#include "instrument/identity.h"
#include "synth/phase_word.h"

namespace instrument {

GeneratorInstrument::GeneratorInstrument(Generator &generator, double kilohertz, PortWorker &worker,
                                         std::function<void()> sweep_ended)
    : generator_(generator), clock_khz_(generator.ClockKhz()), kilohertz_(kilohertz),
      output_on_(generator.OutputOn()), sweeps_(worker, *this, std::move(sweep_ended)) {}

bool GeneratorInstrument::Program(double kilohertz) {
    const bool done = generator_.Program(kilohertz);
    kilohertz_ = done ? kilohertz : std::numeric_limits<double>::quiet_NaN();
    return done;
}

bool GeneratorInstrument::SetPhase(double degrees) {
    const bool done = generator_.SetPhase(degrees);
    degrees_ = done ? synth::PhaseDegrees(synth::PhaseStep(degrees)) : std::numeric_limits<double>::quiet_NaN();
    return done;
}

bool GeneratorInstrument::ProgramWithPhase(double kilohertz, double degrees) {
    const bool done = generator_.ProgramWithPhase(kilohertz, degrees);
    kilohertz_ = done ? kilohertz : std::numeric_limits<double>::quiet_NaN();
    degrees_ = done ? synth::PhaseDegrees(synth::PhaseStep(degrees)) : std::numeric_limits<double>::quiet_NaN();
    return done;
}

bool GeneratorInstrument::Loaded(bool done) {
    if (!done) {
        kilohertz_ = std::numeric_limits<double>::quiet_NaN();
        degrees_ = std::numeric_limits<double>::quiet_NaN();
    }
    return done;
}

bool GeneratorInstrument::SetOutput(bool on) {
    const bool done = generator_.SetOutput(on);
    output_on_ = generator_.OutputOn();
    return done;
}

std::string GeneratorInstrument::Identity() const {
    return std::string(kMaker) + "," + kModel + ",0," + DDS_VERSION;
}

std::uint64_t GeneratorInstrument::StartSweep(const instrument::SweepSettings &settings, bool continuous) {
    StepsToRun steps;
    if (settings.mode == instrument::FrequencyMode::kSweep) {
        steps.sweep = settings.sweep;
    } else {
        const std::vector<double> &dwells = settings.list_dwell_seconds;
        const std::vector<double> &phases = settings.list_phase_degrees;
        for (std::size_t k = 0; k < settings.list_khz.size(); ++k) {
            steps::Step step{settings.list_khz[k], dwells.size() == 1 ? dwells[0] : dwells[k], std::nullopt};
            if (!phases.empty()) step.phase_degrees = phases.size() == 1 ? phases[0] : phases[k];
            steps.list.push_back(step);
        }
    }
    return sweeps_.Start(std::move(steps), continuous);
}

}  // namespace instrument
