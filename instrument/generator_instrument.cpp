#include "instrument/generator_instrument.h"

#include <limits>
#include <utility>

#include "instrument/identity.h"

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
        for (std::size_t k = 0; k < settings.list_khz.size(); ++k) {
            steps.list.push_back({settings.list_khz[k], dwells.size() == 1 ? dwells[0] : dwells[k]});
        }
    }
    return sweeps_.Start(std::move(steps), continuous);
}

}  // namespace instrument
