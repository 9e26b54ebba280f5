// `ddsctl serve`: SCPI over TCP on the generator, every connection's commands run in the order
// they arrive.
#pragma once

#include "command_line.h"
#include "generator.h"

namespace ddsctl {

// Listens, then opens the port and programs the start-up frequency, then serves until a
// termination signal; closes the port. Gives the exit status.
int ServeCommand(Generator &generator, const Invocation &invocation);

}  // namespace ddsctl
