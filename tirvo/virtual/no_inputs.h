// A virtual port has outputs only: nothing drives its input lines and no break ever comes in.
#pragma once

#include "tirvo/line_failure.h"

namespace tirvo {

[[noreturn]] inline void ThrowNoInputs() {
    throw LineFailure("virtual inputs", "a virtual port's input lines follow nothing, and no break comes in on it");
}

}  // namespace tirvo
