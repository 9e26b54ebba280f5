// The library's own lines on standard error, "TIRVO: ...", for whoever debugs a program with it.
// They are written only when the setting TIRVO_DEBUG is given a value other than "" or "0": a
// program tells its user of failures itself, from LASTERROR, and the library stays quiet.
#pragma once

#include <string>

namespace tirvo {

bool DebugOutputWanted() noexcept;
void WriteDebugLine(const std::string &text) noexcept;

}  // namespace tirvo
