// The command line of ddsctl:
//   ddsctl [-p|--port PORT] set FREQUENCY
//   ddsctl [-p|--port PORT] sweep START STOP --step STEP [--dwell TIME] [--repeat N]
//   ddsctl [-p|--port PORT] run
//   ddsctl --help | --version
// Options may stand before the command as well as after it.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "requests.h"

namespace ddsctl {

enum class Action { kHelp, kVersion, kSet, kSweep, kRun };

struct Invocation {
    Action action = Action::kHelp;
    std::string port = "COM1";                // as -p gave it, for messages (port_choice.h)
    std::string port_name = "COM1";           // what the library opens, COM1 to COM4
    std::optional<std::string> port_setting;  // TIRVO_COM1 for this run, for a port not COMn
    double frequency_khz = 0;                 // set
    SweepRequest sweep;                       // sweep
};

// The arguments after the program's name.
std::variant<Invocation, Refusal> ReadCommandLine(const std::vector<std::string> &arguments);

// The short usage, for usage errors, and the whole help.
extern const char *const kUsage;
extern const char *const kHelp;

}  // namespace ddsctl
