// One line of the commands that `ddsctl run` reads on its standard input:
//   set F | sweep START STOP --step S [--dwell T] | wait SECONDS | quit
// Blank lines and comments (from "#" to the end of the line) are skipped.
#pragma once

#include <string_view>
#include <variant>

#include "requests.h"

namespace ddsctl {

struct SetLine {
    double frequency_khz;
};
struct SweepLine {
    SweepRequest sweep;
};
struct WaitLine {
    double seconds;
};
struct QuitLine {};
struct SkippedLine {};

using RunLine = std::variant<SetLine, SweepLine, WaitLine, QuitLine, SkippedLine, Refusal>;

RunLine ReadRunLine(std::string_view line);

}  // namespace ddsctl
