// The command line of ddsctl:
//   ddsctl [-p|--port COMn] set FREQUENCY
//   ddsctl [-p|--port COMn] sweep START STOP --step STEP [--dwell SECONDS] [--repeat N]
//   ddsctl [-p|--port COMn] run
//   ddsctl --help | --version
// Options may stand before the command as well as after it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "requests.h"

namespace ddsctl {

enum class Action { kHelp, kVersion, kSet, kSweep, kRun };

struct Invocation {
    Action action = Action::kHelp;
    std::string port = "COM1";  // COM1 to COM4
    double frequency_khz = 0;   // set
    SweepRequest sweep;         // sweep
};

// The arguments after the program's name.
std::variant<Invocation, Refusal> ReadCommandLine(const std::vector<std::string> &arguments);

// The short usage, for usage errors, and the whole help.
extern const char *const kUsage;
extern const char *const kHelp;

}  // namespace ddsctl
