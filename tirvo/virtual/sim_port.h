// A virtual port with the synthesizer chip behind it, wired as on the module: DTR frames a word,
// TXD is the clock and the chip's data bit is the complement of RTS. One line of text for each
// word the chip takes: the word, its meaning, after each word that changed what the chip puts out
// (and each sleep, reset and clear word) what it puts out now, and at the end of a change any
// frequency it put out on the way that was not asked for ("NOT ASKED FOR"); with
// TIRVO_SIM_TIMES=1, the time it was taken. A word without an output leaves it as it was. Frames
// that give no word are told as well. The chip's phase accumulator runs on the steady clock.
#pragma once

#include <optional>
#include <string>

#include "tirvo/open_result.h"

namespace tirvo {

// Writes to standard error, or appends to the file when one is given.
// `port_name` ("COM1") begins every line.
OpenResult OpenSimPort(const std::optional<std::string> &path, const std::string &port_name);

}  // namespace tirvo
