// A virtual port with the synthesizer chip behind it, wired as on the module: DTR frames a word,
// TXD is the clock and the chip's data bit is the complement of RTS. One line of text for each
// word the chip takes: the word, its meaning, and after a complete frequency load or a sleep,
// reset and clear word what the chip puts out. Frames that give no word are told as well.
#pragma once

#include <optional>
#include <string>

#include "open_result.h"

namespace tirvo {

// Writes to standard error, or appends to the file when one is given.
// `port_name` ("COM1") begins every line.
OpenResult OpenSimPort(const std::optional<std::string> &path, const std::string &port_name);

}  // namespace tirvo
