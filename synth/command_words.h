// The synthesizer chip's serial command words, as its command set names them.
// Bits 15..12 select the command, bits 11..8 address a register byte, bits 7..0 carry data.
#pragma once

#include <cstdint>

namespace synth {

// Write 8 frequency bits to the defer register (address in bits 11..8).
constexpr std::int32_t kDeferFreq0Bits7To0 = 0x3000;
constexpr std::int32_t kDeferFreq0Bits23To16 = 0x3200;
// Write 16 frequency bits: this byte and the deferred one.
constexpr std::int32_t kWriteFreq0Bits15To8 = 0x2100;
constexpr std::int32_t kWriteFreq0Bits31To24 = 0x2300;
// Sync and source-select control with both bits cleared.
constexpr std::int32_t kSyncSelectClear = 0x8000;
// Sleep, reset and clear control: all three set, and all three released (the chip runs).
constexpr std::int32_t kSleepResetClear = 0xF800;
constexpr std::int32_t kRun = 0xC000;

}  // namespace synth
