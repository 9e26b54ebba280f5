// A port whose every line change takes a set time, as on a USB serial adapter, where each change
// of DTR, RTS or the break is one control transfer of about a millisecond. Wraps any port.
#pragma once

#include <memory>
#include <string>

#include "tirvo/line_port.h"

namespace tirvo {

// The longest cost of a line change: a word of some fifty changes then takes a minute already.
inline constexpr double kLongestLineCostMilliseconds = 1000;

// Either the cost in milliseconds, from 0 to kLongestLineCostMilliseconds, or, when `refusal`
// is not empty, why the text is not one, as a sentence that goes on from the setting.
struct LineCostReading {
    double milliseconds = 0;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// A cost such as "1ms", "0.25ms" or "250us": a number without a sign, to a double's precision
// (a cost in us divided once more), then the unit.
LineCostReading ReadLineCost(const std::string &text);

// Each line change waits `milliseconds` before it reaches `port`. The wait ends early, and the
// change goes at once, while SIGINT, SIGTERM or SIGHUP waits for the program that holds it back
// (ddsctl holds back the first one it has taken), so that a costly port never keeps a program
// that was told to end from closing it.
std::unique_ptr<LinePort> WithLineCost(std::unique_ptr<LinePort> port, double milliseconds);

}  // namespace tirvo
