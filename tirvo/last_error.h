// The text that LASTERROR gives: why the last opening failed, a warning about the port it opened,
// or why a line call on the open port failed. Like dlerror, it is given once: kept until it is
// taken or the next opening starts.
#pragma once

#include <string>

namespace tirvo {

void RecordLastError(const std::string &text) noexcept;
// The text recorded since it was last taken, or "" when there is none; forgets it.
std::string TakeLastError() noexcept;
void ForgetLastError() noexcept;

}  // namespace tirvo
