// A port whose every line change takes a set time, as on a USB serial adapter, where each change
// of DTR, RTS or the break is one control transfer of about a millisecond. Wraps any port.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "line_port.h"

namespace tirvo {

// The cost read from a text such as "1ms", "0.25ms" or "250us", in milliseconds; nothing for a
// text of another form or a negative time.
std::optional<double> ReadLineCost(const std::string &text);

// Each line change waits `milliseconds` before it reaches `port`.
std::unique_ptr<LinePort> WithLineCost(std::unique_ptr<LinePort> port, double milliseconds);

}  // namespace tirvo
