// A port that makes no line change that changes nothing: it keeps each line's level once a call
// has set it since the opening, and hands on only the calls that change it. Until a line has
// been set, or after a call on it failed, its level is unknown and the call goes on. What the
// module sees is the same, change for change; the pauses are the caller's and stay as they are.
// On a USB adapter each change saved is a control transfer of about a millisecond.
#pragma once

#include <memory>

#include "tirvo/line_port.h"

namespace tirvo {

std::unique_ptr<LinePort> WithKnownLevels(std::unique_ptr<LinePort> port);

}  // namespace tirvo
