// Where the steps of a sweep or a list go: a frequency (and for a list that keys the phase, a
// phase) programmed in a clean step, the next one loaded ahead into the register not at the
// output, and how many command words the last call sent. The generator is one; the SCPI server's sweeps reach it through its port worker.
#pragma once

#include <cstddef>

namespace steps {

class Port {
public:
    virtual ~Port() = default;
    // False when the words did not all go out.
    virtual bool Program(double kilohertz) = 0;
    virtual bool Preload(double kilohertz) = 0;
    // A step that keys the phase as well (degrees): both switched by the same word.
    virtual bool ProgramWithPhase(double kilohertz, double degrees) = 0;
    virtual bool PreloadWithPhase(double kilohertz, double degrees) = 0;
    virtual std::size_t LastWords() const = 0;
};

}  // namespace steps
