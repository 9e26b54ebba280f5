// The synthesizer chip's command set: the defer register and 16-bit writes to the two frequency
// registers and the four phase registers, the select words, sync and source-select control, and
// sleep, reset and clear control. Bits 15..12 of a word select the command, bits 11..8 address a
// register byte, bits 7..0 carry a data byte; the control commands carry their flags in bits
// 13..9.
//
// Which frequency and phase register reach the output is chosen by the select words' bits while
// the source-select flag is set, else by the chip's FSELECT and PSEL pins, which the module ties
// low: frequency register 0 and phase register 0. The phase accumulator adds the chosen tuning
// word on each master clock while the chip runs, so a switch between the frequency registers is
// phase-continuous.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chip {

// The crystal of the modelled module. The model keeps its arithmetic apart from the driver's
// (synth/), this clock included, so that a fault there shows in the chip's log instead of being
// repeated in it; the port-line library links nothing of the driver.
constexpr double kMasterClockKhz = 50000.0;

struct Control {
    bool sleep = false;
    bool reset = false;
    bool clear = false;
};

// What the chip puts out. Nothing is known after power-up until it has been loaded or set.
struct Output {
    // The frequency register at the output, once both its halves are loaded.
    std::optional<std::uint32_t> tuning_word;
    std::optional<Control> control;  // the last sleep, reset and clear flags
    int frequency_register = 0;      // the registers at the output
    int phase_register = 0;
    bool chosen_by_bits = false;  // the select words chose them, not the pins
    // The phase register at the output (12 bits, 360°/4096 a step), once both its bytes are loaded.
    std::optional<std::uint16_t> phase;
    // The register at the output holds one half of a load and the other half of the one before.
    bool half_loaded = false;

    bool Running() const { return control && !control->sleep && !control->reset && !control->clear; }
    std::optional<double> Kilohertz() const;
    std::optional<double> Degrees() const;
};

struct WordEffect {
    std::string meaning;
    // The word changed what the chip puts out, or set the sleep, reset and clear flags, so what
    // the chip puts out is worth telling.
    bool output_changed = false;
    // The tuning words the chip put out, running, before this word and since the last word that
    // left it at a frequency asked for, that nobody asked for. A frequency is asked for when it is
    // the old or the new frequency of a change: a change runs from the word that leaves the
    // register at the output half loaded to the word that leaves a whole register there again,
    // and is judged at that word, once its new frequency is known.
    std::vector<std::uint32_t> not_asked_for;
};

class Synthesizer {
public:
    WordEffect Take(std::uint16_t word);
    // Time passes: while the chip runs, the phase accumulator adds the tuning word at the output
    // on each cycle of the master clock; reset holds it at 0, sleep stops it.
    void Advance(double seconds);

    const Output &output() const { return output_; }
    bool sync() const { return sync_; }
    bool source_select() const { return source_select_; }
    // A frequency register once both halves are loaded; a phase register (12 bits) once both bytes are.
    std::optional<std::uint32_t> FrequencyRegister(int index) const;
    std::optional<std::uint16_t> PhaseRegister(int index) const;
    std::uint32_t PhaseAccumulator() const { return accumulator_; }

private:
    struct Register32 {
        std::optional<std::uint16_t> halves[2];  // bits 15..0, bits 31..16
        int halves_written = 0;                  // bit 0, bit 1: written since the register was last whole
    };
    struct Register12 {
        std::optional<std::uint8_t> bytes[2];
    };

    std::string Defer(int address, std::uint8_t data);
    std::string WriteFrequency(int address, std::uint8_t data);
    std::string WritePhase(int address, std::uint8_t data);
    std::string Select(int command, std::uint16_t word);
    void UpdateOutput();
    void JudgeChange(WordEffect &effect, const std::optional<std::uint32_t> &before);

    std::optional<std::uint8_t> defer_byte_;
    int defer_address_ = 0;
    std::array<Register32, 2> frequency_;
    std::array<Register12, 4> phase_;
    int frequency_bit_ = 0;  // the select words' choices
    int phase_bits_ = 0;
    bool sync_ = false;
    bool source_select_ = false;
    std::uint32_t accumulator_ = 0;
    double cycles_left_over_ = 0;  // the part of a master clock cycle not yet counted
    // A change in progress at the output: the frequency before it and those put out since.
    bool in_change_ = false;
    std::optional<std::uint32_t> before_change_;
    std::vector<std::uint32_t> during_change_;
    Output output_;
};

// "99.999998 kHz (tuning word 8589934), running", or what is not known yet; with the registers
// once the select words choose them, the phase once the register at the output is loaded
// ("at phase 90.000 degrees (0x400)"), and a half-loaded register told as such.
std::string DescribeOutput(const Output &output);

// "; NOT ASKED FOR before it: 100.360000 kHz (tuning word 8594653)", or "" for none.
std::string DescribeNotAskedFor(const std::vector<std::uint32_t> &tuning_words);

}  // namespace chip
