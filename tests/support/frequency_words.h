// Frequencies and the command words that program them, written out once for every test that
// checks what the driver sends: worked out by hand from the chip's command set, not by the
// driver's own functions.
#pragma once

#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace testsupport {

struct FrequencyWords {
    double kilohertz;
    std::int32_t tuning_word;
    std::vector<std::uint16_t> set_words;  // what SetFrequency sends: four load words and 0x8000
};

inline void PrintTo(const FrequencyWords &frequency, std::ostream *out) { *out << frequency.kilohertz << " kHz"; }

// Frequencies that the window sends: from the sliders' ends and steps, and typed presets.
inline const std::vector<FrequencyWords> kFrequencyWords = {
    {100, 8589934, {0x306E, 0x2112, 0x3283, 0x2300, 0x8000}},
    {200, 17179869, {0x30DD, 0x2124, 0x3206, 0x2301, 0x8000}},
    {0, 0, {0x3000, 0x2100, 0x3200, 0x2300, 0x8000}},
    {24202, 2078935969, {0x30A1, 0x210B, 0x32EA, 0x237B, 0x8000}},
    // A fraction rounds down to the step below, never up.
    {100.5, 8632884, {0x3034, 0x21BA, 0x3283, 0x2300, 0x8000}},
    {0.001, 85, {0x3055, 0x2100, 0x3200, 0x2300, 0x8000}},
    {24999.99999, 2147483647, {0x30FF, 0x21FF, 0x32FF, 0x237F, 0x8000}},
};

// Negative frequencies, which only a caller of the driver itself can ask for: the split by
// truncating division makes bytes 1 and 3 negative, and they borrow from their words' addresses.
inline const std::vector<FrequencyWords> kNegativeFrequencyWords = {
    {-1, -85900, {0x3074, 0x20B1, 0x32FF, 0x2300, 0x8000}},
    {-25000, std::numeric_limits<std::int32_t>::min(), {0x3000, 0x2100, 0x3200, 0x2280, 0x8000}},
};

// The row of kFrequencyWords for `kilohertz`.
inline const FrequencyWords &WordsFor(double kilohertz) {
    for (const FrequencyWords &frequency : kFrequencyWords) {
        if (frequency.kilohertz == kilohertz) return frequency;
    }
    throw std::out_of_range("no words written out for this frequency");
}

// What InitSynthesizer sends: sleep, reset and clear, the words of SetFrequency, and run.
inline std::vector<std::uint16_t> InitWords(const FrequencyWords &frequency) {
    std::vector<std::uint16_t> words = {0xF800};
    words.insert(words.end(), frequency.set_words.begin(), frequency.set_words.end());
    words.push_back(0xC000);
    return words;
}

// The words that program 100 kHz from reset: the start-up sequence.
inline const std::vector<std::uint16_t> kInit100Words = {0xF800, 0x306E, 0x2112, 0x3283, 0x2300, 0x8000, 0xC000};

}  // namespace testsupport
