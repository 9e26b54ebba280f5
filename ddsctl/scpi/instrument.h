// What the SCPI commands drive: the one generator that every connection shares. Each call
// returns once its words are on the lines.
#pragma once

#include <string>

namespace scpi {

class Instrument {
public:
    virtual ~Instrument() = default;

    // The module's clock and what was last programmed: the frequency asked for and the output.
    virtual double ClockKhz() const = 0;
    virtual double FrequencyKhz() const = 0;
    virtual bool OutputOn() const = 0;

    // False when the words did not all go out.
    virtual bool Program(double kilohertz) = 0;
    virtual bool SetOutput(bool on) = 0;

    // The answer to *IDN?: maker, model, serial number (or 0), version.
    virtual std::string Identity() const = 0;
};

}  // namespace scpi
