// A frequency in kHz as the synthesizer's 32-bit tuning word, and the words that load it.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "synth/command_words.h"

namespace synth {

// The master clock the module is made for; each module's crystal is a little off it, so every
// calculation below takes the module's own clock, this one by default.
constexpr double kMasterClockKhz = 50000.0;

// The largest tuning word, that of a frequency just below half the clock: the chip has
// kLargestTuningWord + 1 frequencies from 0 Hz up.
constexpr std::int32_t kLargestTuningWord = 2147483647;

// Thrown when a frequency's tuning word does not fit a signed 32-bit integer (half the clock and
// more, below minus half the clock, or not a number).
class FrequencyOverflow : public std::overflow_error {
public:
    explicit FrequencyOverflow(double kilohertz);
    double kilohertz() const { return kilohertz_; }

private:
    double kilohertz_;
};

// Whether the frequency's tuning word fits a signed 32-bit integer on the clock: exactly when
// TuningWord gives a word rather than throwing. Negative frequencies down to minus half the clock
// fit too; which of the fitting frequencies a program takes is its own choice.
bool FitsTuningWord(double kilohertz, double clock_khz = kMasterClockKhz);

// The highest frequency whose tuning word fits on the clock, just below half of it: the floor of
// f / clock x 2^32 is then 2147483647.
double HighestFittingKilohertz(double clock_khz = kMasterClockKhz);

// The floor of f / clock x 2^32.
std::int32_t TuningWord(double kilohertz, double clock_khz = kMasterClockKhz);

// The frequency the chip makes with the tuning word: word x clock / 2^32, in kHz.
double MadeKilohertz(std::int32_t tuning_word, double clock_khz = kMasterClockKhz);

// The frequency the chip makes when asked for `kilohertz`: the frequency of its tuning word.
// Throws FrequencyOverflow where the word does not fit.
double MadeKilohertzFor(double kilohertz, double clock_khz = kMasterClockKhz);

// The data of the four words that load the tuning word: bits 7..0, 15..8, 23..16 and 31..24.
struct TuningBytes {
    std::uint32_t byte0, byte1, byte2, byte3;
};

// A word from 0 up splits into its four bytes. A negative word (the window never sends one) is
// split as truncating division by 65536 and by 256 splits it: its magnitude is split, and each
// half, and each byte above a half, takes the word's sign. Bytes 1 and 3 then come out below zero
// (modulo 2^32) and borrow from their words' address bits.
TuningBytes SplitTuningWord(std::int32_t tuning_word);

// The four words that load frequency register 0 with the bytes, low half first.
std::array<CommandWord, 4> FrequencyLoadWords(const TuningBytes &bytes);

}  // namespace synth
