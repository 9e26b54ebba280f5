// One line of SCPI as its parts: the commands between ";", each a header (a common command such
// as "*IDN?", or mnemonics between ":" with an optional "?") and its parameters between ",".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scpi/error_codes.h"

namespace scpi {

struct Unit {
    Error error = Error::kNone;  // kSyntax: the unit could not be read; the rest is empty then
    bool common = false;         // "*IDN?": `nodes` holds "IDN"
    bool from_root = false;      // the header began with ":"
    std::vector<std::string> nodes;  // the mnemonics, upper case
    bool query = false;
    std::vector<std::string> parameters;  // each trimmed, as given
};

// The units of a line without its line end. A trailing ";" is allowed; an empty line has no unit.
std::vector<Unit> ReadMessage(std::string_view line);

}  // namespace scpi
