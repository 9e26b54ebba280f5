// What a sequence of command words asks of the port: its changes of each line and its pauses,
// counted as the port-line library passes them on, a call that changes nothing being dropped,
// from an opening's levels (every line low). With what a change of each line costs on a port,
// it gives what the sequence takes there.
#pragma once

#include <vector>

#include "synth/command_words.h"

namespace synth {

struct LineWork {
    int dtr_changes = 0;
    int rts_changes = 0;
    int txd_changes = 0;
    int pauses = 0;
};

// `before`: the words sent since the opening, which leave the lines where `words` start from.
LineWork CountLineWork(const std::vector<CommandWord> &words, const std::vector<CommandWord> &before = {});

}  // namespace synth
