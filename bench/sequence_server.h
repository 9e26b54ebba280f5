// The measuring side of the benchmark: a process that drives the synthesizer's sequences through
// the libTIRVO.so that it finds by the program's own loading path, on a pseudo-terminal.
//
// It opens the port and sends the start-up sequence as the program does, then says
// "ready <library file>". Each line "set" or "init" on standard input runs one SetFrequency or
// InitSynthesizer and answers with one line: wall time, processor time of the thread and the
// shortest pause in nanoseconds, and the number of pauses. It ends at the end of its input.
#pragma once

namespace bench {

int ServeSequences();

}  // namespace bench
