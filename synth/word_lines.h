// The line calls and pauses that clock one command word into the chip, in order: DTR frames it,
// TXD clocks each bit (16, from bit 15 down), RTS carries the bit inverted, a pause of
// kPauseMilliseconds after each call. The driver hands them to the port; a count counts them.
#pragma once

#include <cstdint>

namespace synth {

inline constexpr double kPauseMilliseconds = 0.1;

// `lines` has Dtr(bool), Rts(bool), Txd(bool) and Pause().
template <typename Lines>
void ClockWord(std::int32_t word, Lines &lines) {
    lines.Txd(false);
    lines.Pause();
    lines.Dtr(true);
    lines.Pause();
    std::int32_t bit_mask = 0x8000;
    for (int pass = 0; pass < 16; ++pass) {
        lines.Rts((word & bit_mask) == 0);
        lines.Pause();
        lines.Txd(true);
        lines.Pause();
        lines.Txd(false);
        lines.Pause();
        lines.Pause();
        bit_mask /= 2;
    }
    lines.Pause();
    lines.Dtr(false);
    lines.Pause();
}

}  // namespace synth
