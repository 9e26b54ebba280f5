#include "generator_instrument.h"

#include <limits>

#include "identity.h"

namespace ddsctl {

GeneratorInstrument::GeneratorInstrument(Generator &generator, double kilohertz)
    : generator_(generator), clock_khz_(generator.ClockKhz()), kilohertz_(kilohertz),
      output_on_(generator.OutputOn()) {}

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

}  // namespace ddsctl
