// The generator as the SCPI commands see it (instrument::Instrument). Its state is read at once from
// any thread while the port's work goes on in another: the frequency on the output is the one of
// the last load that went out, and not known (NaN, which FREQ? gives as SCPI's "not a number")
// after a load that failed, until one goes out again. Its sweeps and lists run on a thread of
// their own, each step a job of the port's worker (port_sweeps.h); the frequencies and words go
// out on the worker's thread alone.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "instrument/generator.h"
#include "instrument/instrument.h"
#include "instrument/port_sweeps.h"
#include "instrument/port_worker.h"
#include "steps/port.h"

namespace instrument {

class GeneratorInstrument final : public instrument::Instrument, private steps::Port {
public:
    // `kilohertz`: what the generator was programmed with last, before serving. `sweep_ended` is
    // called from any thread when a sweep is over or aborted (the server's wake). StopSweeps must
    // be called before the worker stops.
    GeneratorInstrument(Generator &generator, double kilohertz, PortWorker &worker,
                        std::function<void()> sweep_ended = [] {});

    double ClockKhz() const override { return clock_khz_; }
    double FrequencyKhz() const override { return kilohertz_.load(); }
    bool OutputOn() const override { return output_on_.load(); }
    double PhaseDegrees() const override { return degrees_.load(); }
    bool Program(double kilohertz) override;
    bool SetOutput(bool on) override;
    bool SetPhase(double degrees) override;
    std::string Identity() const override;

    std::uint64_t StartSweep(const instrument::SweepSettings &settings, bool continuous) override;
    bool SetContinuous(bool continuous) override { return sweeps_.SetContinuous(continuous); }
    void AbortSweep() override { sweeps_.Abort(); }
    bool SweepGoing() const override { return sweeps_.Going(); }
    bool ContinuousSweep() const override { return sweeps_.Continuous(); }
    bool SweepPending(std::uint64_t run) const override { return sweeps_.Pending(run); }
    bool TakeSweepFailure(std::uint64_t run) override { return sweeps_.TakeFailure(run); }

    // Ends the sweep that goes on and the sweeps' thread.
    void StopSweeps() { sweeps_.Stop(); }

private:
    bool Preload(double kilohertz) override { return Loaded(generator_.Preload(kilohertz)); }
    bool ProgramWithPhase(double kilohertz, double degrees) override;
    bool PreloadWithPhase(double kilohertz, double degrees) override {
        return Loaded(generator_.PreloadWithPhase(kilohertz, degrees));
    }
    // A load ahead that failed leaves the port in no known state: what the output holds is not
    // known either.
    bool Loaded(bool done);
    std::size_t LastWords() const override { return generator_.LastWords(); }

    Generator &generator_;
    const double clock_khz_;
    std::atomic<double> kilohertz_;
    std::atomic<bool> output_on_;
    std::atomic<double> degrees_{0};  // nothing set yet: the phase registers' start, taken as 0
    PortSweeps sweeps_;  // last: its thread starts once the rest is ready
};

}  // namespace instrument
