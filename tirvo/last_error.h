// The text that LASTERROR gives: why the last opening failed, a warning about the port it opened,
// or why line calls on the open port failed. Like dlerror, it is given once: kept until it is
// taken or the next opening starts.
#pragma once

#include <string>

namespace tirvo {

// Replaces whatever was recorded.
void RecordLastError(const std::string &text) noexcept;
// Adds a failure to those recorded since the text was last taken, after a "; ", so that a
// program that reads LASTERROR only now and then still learns of each.
void AddLastError(const std::string &text) noexcept;
// The text recorded since it was last taken, or "" when there is none; forgets it.
std::string TakeLastError() noexcept;
void ForgetLastError() noexcept;

}  // namespace tirvo
