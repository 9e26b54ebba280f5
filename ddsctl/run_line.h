// One line of the commands that `ddsctl run` reads on its standard input:
//   set F | sweep START STOP (--step S | --points N) [--spacing lin|log] [--shape up|triangle]
//   [--dwell T | --time T] | output off|on | wait SECONDS | quit
// Blank lines and comments (from "#" to the end of the line) are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "module_clock.h"
#include "requests.h"

namespace ddsctl {

struct SetLine {
    double frequency_khz;
};
struct SweepLine {
    SweepRequest sweep;
};
struct OutputLine {
    bool on;
};
struct WaitLine {
    double seconds;
};
struct QuitLine {};
struct SkippedLine {};

using RunLine = std::variant<SetLine, SweepLine, OutputLine, WaitLine, QuitLine, SkippedLine, Refusal>;

// Frequencies are taken up to half the module's clock.
RunLine ReadRunLine(std::string_view line, double clock_khz = kNominalClockKhz);

// "off" or "on" (any letter case) as the output's state.
std::optional<bool> ReadOutputState(const std::string &word);

}  // namespace ddsctl
