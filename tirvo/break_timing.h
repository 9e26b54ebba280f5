// What the opening learns from the adapter's line changes: whether it sends a real break, and
// about how long one frequency change takes on it.
//
// A UART, and a USB adapter that sets the break with one control transfer, takes well under a
// millisecond or about one for a change. Some adapters (many CH340) only emulate the break: they
// send a NUL byte at their lowest rate, and clearing it waits until the byte is out, some 240 ms.
#pragma once

#include <string>

#include "tirvo/monotonic_clock.h"

namespace tirvo {

struct OpeningLineTimes {
    Nanoseconds modem_lines = 0;  // DTR and RTS cleared together
    Nanoseconds break_set = 0;
    Nanoseconds break_clear = 0;
};

// A break change that takes longer than this is not the adapter's own break.
constexpr Nanoseconds kLongestRealBreakChange = 20'000'000;

bool BreakIsEmulated(const OpeningLineTimes &times);

// One frequency change of the synthesizer: five command words, each 16 clock pulses on TXD (a
// break set and cleared), and one TXD clear, two DTR and sixteen RTS changes besides, paced by 340
// pauses of 0.1 ms.
Nanoseconds FrequencyChangeTime(const OpeningLineTimes &times);

enum class Rounding { kNearest, kUp };

// "1.5 s", "240 ms", "3.2 min"; rounded up, it is never less than the duration itself.
std::string ReadableDuration(Nanoseconds duration, Rounding rounding = Rounding::kNearest);

// What the user is told when the break is emulated, after the device's path: "the adapter
// emulates the break (setting and clearing it took 241 ms), so one frequency change will take
// about 19 s". What it took is rounded up, so it is never less than what was measured.
std::string EmulatedBreakNotice(const OpeningLineTimes &times);

}  // namespace tirvo
