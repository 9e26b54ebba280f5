// The opening's notice about a port that works, but slowly, with what a frequency change costs on
// it as measured while the start-up words went out, rather than the figure the opening worked out
// before any word had gone (from one line change of each kind, or from what such adapters
// usually take).
#pragma once

#include <cstddef>
#include <string>

#include "tirvo/monotonic_clock.h"

namespace control {

// `reason`: the library's notice; `startup`: how long the start-up's `words` took on the port.
// The notice's own figure for a frequency change gives way to the measured one: the emulated
// break's "so one frequency change will take about ...", and the bit-bang mode's "about N
// times faster", which becomes the measured change against a load in bit-bang mode. Any other
// notice gets the measured figure after it.
std::string NoticeWithStartupCost(const std::string &reason, tirvo::Nanoseconds startup, std::size_t words);

}  // namespace control
