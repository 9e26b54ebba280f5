// The commands that generic generator drivers send and a sine-only module answers as such:
// FUNCtion takes the sine and refuses other shapes; the amplitude and offset, which the module
// sets on its board, are hardware that is missing.
#pragma once

#include "scpi/command.h"

namespace instrument::common_generator {

scpi::Reply SetFunction(scpi::Context &context, const scpi::Values &values);    // SINusoid, else -224
scpi::Reply QueryFunction(scpi::Context &context, const scpi::Values &values);  // "SIN"
scpi::Reply Amplitude(scpi::Context &context, const scpi::Values &values);      // -241, set or queried
scpi::Reply Offset(scpi::Context &context, const scpi::Values &values);         // -241, set or queried

// The shapes FUNCtion names, the sine first.
inline constexpr const char *kShapes = "SINusoid|SQUare|TRIangle|RAMP|PULSe|NOISe|DC|USER|ARBitrary";

}  // namespace instrument::common_generator
