// What ddsctl writes on its standard output and standard error. A reader that stops reading (a
// full pipe, a terminal held with Ctrl+S) keeps the program waiting only until a termination
// signal comes: then the rest is dropped and the program goes on to close its port.
#pragma once

#include <string_view>

namespace ddsctl {

// Gives standard output a description of the file of its own that does not block, where it is a
// pipe or a terminal, so that no write can wait on it for ever; other programs writing to the same
// file keep theirs as it is. To be called once, before anything is written.
void PrepareStandardOutput();

// Writes all of `text`, unless a termination signal comes while the descriptor cannot take it, or
// writing fails; true when all of it was written.
bool WriteAll(int fd, std::string_view text);

// The standard output and error, in whole lines: the line end is added.
bool WriteLine(std::string_view line);
bool WriteErrorLine(std::string_view line);

}  // namespace ddsctl
