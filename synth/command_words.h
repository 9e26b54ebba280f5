// The synthesizer chip's serial command words, built from their fields as its command set names
// them: the command in bits 15..12; for the register commands the address of a register byte in
// bits 11..8 and a data byte in bits 7..0; for the control commands flags in bits 13..9.
#pragma once

#include <cstdint>

namespace synth {

using CommandWord = std::uint16_t;

// Bits 15..12.
enum class Command : std::uint32_t {
    kWritePhase16 = 0x0,      // the data byte and the deferred one into a phase register
    kDeferPhase8 = 0x1,       // the data byte into the defer register, for a phase register
    kWriteFrequency16 = 0x2,  // the data byte and the deferred one into a frequency register
    kDeferFrequency8 = 0x3,   // the data byte into the defer register
    kSelectPhase = 0x4,       // the phase register's choice alone (bits 10..9)
    kSelectFrequency = 0x5,   // the frequency register's choice alone (bit 11)
    kSelect = 0x6,            // both choices in one word (bits 11 and 10..9)
    kSyncSelect = 0x8,        // sync and source-select control
    kSleepResetClear = 0xC,   // sleep, reset and clear control
};

// Bits 11..8 of a register command: the bytes of frequency register 0, bits 7..0 to 31..24; of
// frequency register 1; and of the four phase registers (12 bits each: the low byte, then bits
// 11..8 in the low half of the high byte).
constexpr std::uint32_t kFrequency0Byte0 = 0x0;
constexpr std::uint32_t kFrequency0Byte1 = 0x1;
constexpr std::uint32_t kFrequency0Byte2 = 0x2;
constexpr std::uint32_t kFrequency0Byte3 = 0x3;
constexpr std::uint32_t kFrequency1Byte0 = 0x4;
constexpr std::uint32_t kFrequency1Byte1 = 0x5;
constexpr std::uint32_t kFrequency1Byte2 = 0x6;
constexpr std::uint32_t kFrequency1Byte3 = 0x7;
constexpr std::uint32_t PhaseLowByte(int phase_register) { return 0x8u + 2u * static_cast<std::uint32_t>(phase_register); }
constexpr std::uint32_t PhaseHighByte(int phase_register) { return PhaseLowByte(phase_register) + 1u; }

// The first byte address of frequency register 0 or 1.
constexpr std::uint32_t FrequencyRegisterBase(int frequency_register) {
    return frequency_register == 0 ? kFrequency0Byte0 : kFrequency1Byte0;
}

// The choices of the select commands: the frequency register (0 or 1) and the phase register (0 to 3).
// They act only while the source-select flag is set; otherwise the chip's FSELECT and PSEL pins choose.
constexpr std::uint32_t kSelectFrequency1 = 1u << 11;
constexpr std::uint32_t PhaseSelect(int phase_register) { return (static_cast<std::uint32_t>(phase_register) & 3u) << 9; }

// The flags of the sync and source-select control.
constexpr std::uint32_t kSync = 1u << 13;          // the pins' choice taken on the master clock's edge
constexpr std::uint32_t kSourceSelect = 1u << 12;  // the select commands' bits choose, not the pins

// The flags of the sleep, reset and clear control; clear also clears sync and source select.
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
// Sync and source select both cleared: the pins choose (frequency register 0 on the module),
// taken at once.
constexpr CommandWord kSyncSelectClear = ControlWord(Command::kSyncSelect, 0);
// Source select set, sync cleared: the select word's bits choose, taken at once.
constexpr CommandWord kSelectByBits = ControlWord(Command::kSyncSelect, kSourceSelect);

// Chooses frequency register 0 or 1 and phase register 0 to 3 in one word.
constexpr CommandWord SelectWord(int frequency_register, int phase_register = 0) {
    return ControlWord(Command::kSelect,
                       (frequency_register == 1 ? kSelectFrequency1 : 0u) | PhaseSelect(phase_register));
}

}  // namespace synth
