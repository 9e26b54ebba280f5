// The commands that generic generator drivers send and a sine-only module answers as such:
// FUNCtion takes the sine and refuses other shapes; the amplitude and offset, which the module
// sets on its board, are hardware that is missing.
#pragma once

#include "command_table.h"

namespace scpi::common_generator {

Reply SetFunction(Context &context, const Values &values);  // SINusoid, else -224
Reply QueryFunction(Context &context, const Values &values);  // "SIN"
Reply Amplitude(Context &context, const Values &values);     // -241, set or queried
Reply Offset(Context &context, const Values &values);        // -241, set or queried

// The shapes FUNCtion names, the sine first.
inline constexpr const char *kShapes = "SINusoid|SQUare|TRIangle|RAMP|PULSe|NOISe|DC|USER|ARBitrary";

}  // namespace scpi::common_generator
