// The generator as the SCPI commands see it (scpi::Instrument). Its state is read at once from
// any thread while the port's work goes on in another: the frequency on the output is the one of
// the last load that went out, and not known (NaN, which FREQ? gives as SCPI's "not a number")
// after a load that failed, until one goes out again.
#pragma once

#include <atomic>
#include <string>

#include "generator.h"
#include "instrument.h"

namespace ddsctl {

class GeneratorInstrument final : public scpi::Instrument {
public:
    // `kilohertz`: what the generator was programmed with last, before serving.
    GeneratorInstrument(Generator &generator, double kilohertz);

    double ClockKhz() const override { return clock_khz_; }
    double FrequencyKhz() const override { return kilohertz_.load(); }
    bool OutputOn() const override { return output_on_.load(); }
    bool Program(double kilohertz) override;
    bool SetOutput(bool on) override;
    std::string Identity() const override;

private:
    Generator &generator_;
    const double clock_khz_;
    std::atomic<double> kilohertz_;
    std::atomic<bool> output_on_;
};

}  // namespace ddsctl
