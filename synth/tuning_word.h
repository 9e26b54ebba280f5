// A frequency in kHz as the synthesizer's 32-bit tuning word, and the words that load it.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace synth {

constexpr double kMasterClockKhz = 50000.0;

// Thrown when a frequency's tuning word does not fit a signed 32-bit integer
// (25000 kHz and more, below -25000 kHz, or not a number).
class FrequencyOverflow : public std::overflow_error {
public:
    explicit FrequencyOverflow(double kilohertz);
    double kilohertz() const { return kilohertz_; }

private:
    double kilohertz_;
};

// The floor of f / 50000 x 2^32.
std::int32_t TuningWord(double kilohertz);

struct TuningBytes {
    std::int32_t byte0, byte1, byte2, byte3;  // bits 7..0, 15..8, 23..16, 31..24
};

// The split by halves and truncating division; for a negative word bytes 1 and 3 can be negative.
TuningBytes SplitTuningWord(std::int32_t tuning_word);

// The four words that load frequency register 0 with the bytes, low half first.
std::array<std::int32_t, 4> FrequencyLoadWords(const TuningBytes &bytes);

}  // namespace synth
