// The measuring side of the benchmark: a process that drives the synthesizer's sequences through
// the libTIRVO.so that it finds by the program's own loading path, on a pseudo-terminal.
//
// It opens the port and sends the start-up sequence as the program does, then says
// "ready <library file>". Each line "set" or "init" on standard input runs one SetFrequency or
// InitSynthesizer and answers with one line: wall time, processor time of the thread and the
// shortest pause in nanoseconds, the number of pauses, and 1 where the sequence ran at a
// real-time priority, else 0. It ends at the end of its input.
//
// With `realtime` it runs each sequence at a real-time priority where the system grants one, as
// the controller's line thread does.
#pragma once

namespace bench {

int ServeSequences(bool realtime);

}  // namespace bench
