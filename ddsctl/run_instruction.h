// One line of the commands that `ddsctl run` reads on its standard input:
//   set F | sweep START STOP (--step S | --points N) [--spacing lin|log] [--shape up|triangle]
//   [--dwell T | --time T] [--repeat N] | output off|on | wait SECONDS | quit
// Blank lines and comments (from "#" to the end of the line) are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "controller/module_clock.h"
#include "ddsctl/refusal.h"
#include "steps/sweep_request.h"

namespace ddsctl {

struct SetInstruction {
    double frequency_khz;
};
struct SweepInstruction {
    steps::SweepRequest sweep;
};
struct OutputInstruction {
    bool on;
};
struct WaitInstruction {
    double seconds;
};
struct QuitInstruction {};
struct NoInstruction {};

using RunInstruction = std::variant<SetInstruction, SweepInstruction, OutputInstruction, WaitInstruction, QuitInstruction, NoInstruction, Refusal>;

// Frequencies are taken up to half the module's clock.
RunInstruction ReadInstruction(std::string_view line, double clock_khz = control::kNominalClockKhz);

// "off" or "on" (any letter case) as the output's state.
std::optional<bool> ReadOutputState(const std::string &word);

}  // namespace ddsctl
