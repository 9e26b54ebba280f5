// What ddsctl writes on its standard output and standard error. A reader that stops reading (a
// full pipe, a terminal held with Ctrl+S) keeps the program waiting only until a termination
// signal comes: then the rest is dropped and the program goes on to close its port. A reader
// that has gone, or a file that takes no more, ends the work as such a signal does.
#pragma once

#include <string_view>

namespace process {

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

// A write to standard output that fails (a reader that has gone, a full disk) ends the work as a
// signal does (interruption.h): the sequence in progress finishes, nothing more is sent, the port
// is closed. Nothing is told then of an interruption.
bool StandardOutputFailed();

// The exit status of work that ended with `status`: where a failed write to standard output ended
// it, 141 for a reader that has gone, as for a program that SIGPIPE ended, and for any other
// failure 1, with one line on standard error that names the reason; otherwise `status`.
int StatusAfterOutput(int status);

// The status of a program ended by SIGPIPE, less 128: a signal that ddsctl itself ignores.
inline constexpr int kClosedPipeSignal = 13;

}  // namespace process
