// `selftest [--report]`: the port checked with a loopback plug on it, opened and closed as every
// other command opens and closes it.
#pragma once

#include "ddsctl/command_line.h"
#include "instrument/generator.h"

namespace ddsctl {

int SelftestCommand(instrument::Generator &generator, const Invocation &invocation);

}  // namespace ddsctl
