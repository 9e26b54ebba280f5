// Where the steps of a sweep or a list go: a frequency programmed in a clean step, the next one
// loaded ahead into the register not at the output, and how many command words the last call
// sent. The generator is one; the SCPI server's sweeps reach it through its port worker.
#pragma once

#include <cstddef>

namespace steps {

class Port {
public:
    virtual ~Port() = default;
    // False when the words did not all go out.
    virtual bool Program(double kilohertz) = 0;
    virtual bool Preload(double kilohertz) = 0;
    virtual std::size_t LastWords() const = 0;
};

}  // namespace steps
