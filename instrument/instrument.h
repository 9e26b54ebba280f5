// What the SCPI commands drive: the one generator that every connection shares. Each call that
// sends words returns once they are on the lines.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "scpi/error_codes.h"
#include "instrument/sweep_settings.h"

namespace instrument {

class Instrument {
public:
    virtual ~Instrument() = default;

    // The module's clock and what was last programmed: the frequency asked for and the output.
    virtual double ClockKhz() const = 0;
    virtual double FrequencyKhz() const = 0;
    virtual bool OutputOn() const = 0;

    // The phase at the output, in degrees from 0 to 360 less a step: the step of the phase
    // register nearest the one asked for last; NaN once one did not go out, until one does.
    virtual double PhaseDegrees() const = 0;

    // False when the words did not all go out.
    virtual bool Program(double kilohertz) = 0;
    virtual bool SetOutput(bool on) = 0;
    // Any finite angle in degrees, taken modulo 360.
    virtual bool SetPhase(double degrees) = 0;

    // The answer to *IDN?: maker, model, serial number (or 0), version.
    virtual std::string Identity() const = 0;

    // The sweep or list of the settings, started at once and run while the commands go on, each
    // step on the output told by FrequencyKhz. One runs at a time: a single pass, or passes one
    // after the other while `continuous`. The run's number, never 0; 0 while one goes on.
    virtual std::uint64_t StartSweep(const SweepSettings &settings, bool continuous) = 0;
    // Whether the run that goes on repeats its passes; it ends after the pass in progress once
    // it does not. False when none goes on.
    virtual bool SetContinuous(bool continuous) = 0;
    // Ends the run that goes on, if one does, at the step in progress.
    virtual void AbortSweep() = 0;
    virtual bool SweepGoing() const = 0;
    virtual bool ContinuousSweep() const = 0;  // one goes on, and repeats
    // The run goes on and is to end by itself (not continuous).
    virtual bool SweepPending(std::uint64_t run) const = 0;
    // The run is over because a step's words did not go out: true once, for the one connection
    // that started it. An aborted run did not fail.
    virtual bool TakeSweepFailure(std::uint64_t run) = 0;

    // The sweep settings, from any thread.
    SweepSettings Settings() const;
    FrequencyMode Mode() const;
    // Changes them as one: `change` gives an error to leave them as they were.
    scpi::Error ChangeSettings(const std::function<scpi::Error(SweepSettings &settings)> &change);

private:
    mutable std::mutex settings_mutex_;
    SweepSettings settings_;
};

}  // namespace instrument
