// One run of keys on the coarse slider of the real window, on a virtual synthesizer port whose
// line changes cost a set time: what reached the chip, how long the lines stayed busy after the
// last key and how long the window went without answering.
#pragma once

#include <string>

namespace bench {

struct KeyPattern {
    int keys;
    double spacing_milliseconds;  // from one key to the next
};

struct KeyFigures {
    int loads_sent = 0;                  // frequency changes the chip took
    double lines_quiet_after = 0;        // ms from the last key until the lines were idle
    double longest_unanswered = 0;       // ms, the longest gap between answers to a screen reader's question
    double longest_key_wait = 0;         // ms, the longest a key waited to be handled
};

// `folder` takes the chip's log. Needs the application object; the window is made and closed here.
KeyFigures RunKeys(const KeyPattern &pattern, double line_cost_milliseconds, const std::string &folder);

}  // namespace bench
