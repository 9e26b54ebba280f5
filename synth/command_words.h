// The synthesizer chip's serial command words, built from their fields as its command set names
// them: the command in bits 15..12; for the frequency commands the address of a register byte in
// bits 11..8 and a data byte in bits 7..0; for the control commands flags in bits 13..11.
#pragma once

#include <cstdint>

namespace synth {

using CommandWord = std::uint16_t;

// Bits 15..12.
enum class Command : std::uint32_t {
    kWriteFrequency16 = 0x2,  // the data byte and the deferred one into a frequency register
    kDeferFrequency8 = 0x3,   // the data byte into the defer register
    kSyncSelect = 0x8,        // sync and source-select control
    kSleepResetClear = 0xC,   // sleep, reset and clear control
};

// Bits 11..8 of a frequency command: the bytes of frequency register 0, bits 7..0 to 31..24.
constexpr std::uint32_t kFrequency0Byte0 = 0x0;
constexpr std::uint32_t kFrequency0Byte1 = 0x1;
constexpr std::uint32_t kFrequency0Byte2 = 0x2;
constexpr std::uint32_t kFrequency0Byte3 = 0x3;

// The flags of the sleep, reset and clear control.
constexpr std::uint32_t kSleep = 1u << 13;
constexpr std::uint32_t kReset = 1u << 12;
constexpr std::uint32_t kClear = 1u << 11;

constexpr CommandWord ControlWord(Command command, std::uint32_t flags) {
    return static_cast<CommandWord>(static_cast<std::uint32_t>(command) << 12 | flags);
}

// The data is added to the command and address, so that data below zero (modulo 2^32, from the
// split of a negative tuning word) borrows from the address bits.
constexpr CommandWord FrequencyWord(Command command, std::uint32_t address, std::uint32_t data) {
    return static_cast<CommandWord>((static_cast<std::uint32_t>(command) << 12 | address << 8) + data);
}

// Holds the chip in sleep, reset and clear while a frequency is loaded.
constexpr CommandWord kEnterReset = ControlWord(Command::kSleepResetClear, kSleep | kReset | kClear);
// Holds the chip in sleep and reset, leaving sync and source select as they are: the output off.
constexpr CommandWord kHold = ControlWord(Command::kSleepResetClear, kSleep | kReset);
// Releases all three: the chip runs.
constexpr CommandWord kRun = ControlWord(Command::kSleepResetClear, 0);
// Sync and source select both cleared: frequency register 0, taken at once.
constexpr CommandWord kSyncSelectClear = ControlWord(Command::kSyncSelect, 0);

}  // namespace synth
