// The synthesizer chip's command set as the module uses it: the defer register, 16-bit writes
// to frequency register 0, sync and source-select control, and sleep, reset and clear control.
// Bits 15..12 of a word select the command, bits 11..8 address a register byte, bits 7..0 carry
// a data byte; the control commands carry their flags in bits 13..11.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace chip {

constexpr double kMasterClockKhz = 50000.0;

struct Control {
    bool sleep = false;
    bool reset = false;
    bool clear = false;
};

// What the chip puts out. Nothing is known after power-up until it has been loaded or set.
struct Output {
    std::optional<std::uint32_t> tuning_word;  // frequency register 0, once both halves are loaded
    std::optional<Control> control;            // the last sleep, reset and clear flags

    bool Running() const { return control && !control->sleep && !control->reset && !control->clear; }
    std::optional<double> Kilohertz() const;
};

struct WordEffect {
    std::string meaning;
    // The word completed a frequency load or set the sleep, reset and clear flags, so what the
    // chip puts out is worth telling.
    bool output_changed = false;
};

class Synthesizer {
public:
    WordEffect Take(std::uint16_t word);

    const Output &output() const { return output_; }
    bool sync() const { return sync_; }
    bool source_select() const { return source_select_; }

private:
    std::string Defer(int address, std::uint8_t data);
    WordEffect WriteSixteen(int address, std::uint8_t data);

    std::optional<std::uint8_t> defer_byte_;
    int defer_address_ = 0;
    std::optional<std::uint16_t> low_half_, high_half_;
    int halves_loaded_ = 0;  // bit 0: low half, bit 1: high half, since the last complete load
    bool sync_ = false;
    bool source_select_ = false;
    Output output_;
};

// "99.999998 kHz (tuning word 8589934), running", or what is not known yet.
std::string DescribeOutput(const Output &output);

}  // namespace chip
