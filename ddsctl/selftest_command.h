// `selftest [--report]`: the port checked with a loopback plug on it, opened and closed as every
// other command opens and closes it.
#pragma once

#include "command_line.h"
#include "generator.h"

namespace ddsctl {

int SelftestCommand(Generator &generator, const Invocation &invocation);

}  // namespace ddsctl
