#include "instrument/common_generator_handlers.h"

namespace instrument::common_generator {

using namespace scpi;

Reply SetFunction(Context &, const Values &values) {
    if (values[0].keyword != 0) return Refuse(Error::kIllegalParameterValue, "the module makes a sine wave only");
    return Done();
}

Reply QueryFunction(Context &, const Values &) { return Answer("SIN"); }

Reply Amplitude(Context &, const Values &) {
    return Refuse(Error::kHardwareMissing, "the module's amplitude is set on its board");
}

Reply Offset(Context &, const Values &) { return Refuse(Error::kHardwareMissing, "the module's offset is set on its board"); }

}  // namespace instrument::common_generator
