// The pin changes and pauses that clock one command word into the chip, in order: the frame
// raised, each bit (16, from bit 15 down) set on the data pin and taken by a rise of the clock, a
// pause of kPauseMilliseconds after each, the frame lowered. The driver hands them to the port
// through the module's wiring; a count counts them.
#pragma once

#include <cstdint>

#include "synth/module_wiring.h"

namespace synth {

inline constexpr double kPauseMilliseconds = 0.1;

// `pins` has Set(ChipPin, bool level) and Pause().
template <typename Pins>
void ClockWord(std::int32_t word, Pins &pins) {
    pins.Set(ChipPin::kClock, false);
    pins.Pause();
    pins.Set(ChipPin::kFrame, true);
    pins.Pause();
    std::int32_t bit_mask = 0x8000;
    for (int pass = 0; pass < 16; ++pass) {
        pins.Set(ChipPin::kData, (word & bit_mask) != 0);
        pins.Pause();
        pins.Set(ChipPin::kClock, true);
        pins.Pause();
        pins.Set(ChipPin::kClock, false);
        pins.Pause();
        pins.Pause();
        bit_mask /= 2;
    }
    pins.Pause();
    pins.Set(ChipPin::kFrame, false);
    pins.Pause();
}

}  // namespace synth
