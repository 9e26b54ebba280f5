// Which preset frequencies the window takes: from 0 up to, not including, 25000 kHz. The tuning
// word of 25000 kHz, half the master clock, no longer fits, and a negative frequency gives words
// that address the wrong register of the chip.
#pragma once

constexpr double kPresetLimitKhz = 25000;

// What the user is told when a preset is refused.
constexpr const char *kPresetRefusal = "The frequency must be from 0 kHz up to, but not including, 25000 kHz.";

// Infinities and NaN fail the test as well.
constexpr bool PresetInRange(double kilohertz) { return kilohertz >= 0 && kilohertz < kPresetLimitKhz; }
