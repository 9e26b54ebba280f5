// Frequencies and the command words that program them, written out once for every test that
// checks what the driver sends: worked out by hand from the chip's command set, not by the
// driver's own functions.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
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

// Frequencies that the window and the controller send, each worked out once by hand: the floor of
// f / 50000 x 2^32, its bytes 0 to 3 added to 0x3000, 0x2100, 0x3200 and 0x2300, then 0x8000.
inline const std::vector<FrequencyWords> kFrequencyWords = {
    // The start-up frequency and the second preset as they start.
    {100, 8589934, {0x306E, 0x2112, 0x3283, 0x2300, 0x8000}},
    {200, 17179869, {0x30DD, 0x2124, 0x3206, 0x2301, 0x8000}},
    // The sliders' ends.
    {0, 0, {0x3000, 0x2100, 0x3200, 0x2300, 0x8000}},
    {0.001, 85, {0x3055, 0x2100, 0x3200, 0x2300, 0x8000}},
    {24201.999, 2078935884, {0x304C, 0x210B, 0x32EA, 0x237B, 0x8000}},
    {24202, 2078935969, {0x30A1, 0x210B, 0x32EA, 0x237B, 0x8000}},
    // Slider steps from the start and from places a test leaves the sliders at.
    {100.001, 8590020, {0x30C4, 0x2112, 0x3283, 0x2300, 0x8000}},
    {100.002, 8590106, {0x301A, 0x2113, 0x3283, 0x2300, 0x8000}},
    {100.003, 8590192, {0x3070, 0x2113, 0x3283, 0x2300, 0x8000}},
    {90, 7730941, {0x30FD, 0x21F6, 0x3275, 0x2300, 0x8000}},
    {110, 9448928, {0x30E0, 0x212D, 0x3290, 0x2300, 0x8000}},
    {150, 12884901, {0x30A5, 0x219B, 0x32C4, 0x2300, 0x8000}},
    {500, 42949672, {0x3028, 0x215C, 0x328F, 0x2302, 0x8000}},
    {37.25, 3199750, {0x3006, 0x21D3, 0x3230, 0x2300, 0x8000}},
    // Typed presets. A fraction rounds down to the step below, never up.
    {0.5, 42949, {0x30C5, 0x21A7, 0x3200, 0x2300, 0x8000}},
    {12.5, 1073741, {0x304D, 0x2162, 0x3210, 0x2300, 0x8000}},
    {100.0005, 8589977, {0x3099, 0x2112, 0x3283, 0x2300, 0x8000}},
    {100.5, 8632884, {0x3034, 0x21BA, 0x3283, 0x2300, 0x8000}},
    {111.001, 9534913, {0x30C1, 0x217D, 0x3291, 0x2300, 0x8000}},
    {1000, 85899345, {0x3051, 0x21B8, 0x321E, 0x2305, 0x8000}},
    // A long typed preset, half a step below 2^24.
    {195.312494179234, 16777215, {0x30FF, 0x21FF, 0x32FF, 0x2300, 0x8000}},
    {12345.67890123456, 1060485742, {0x306E, 0x21BA, 0x3235, 0x233F, 0x8000}},
    {24999.99999, 2147483647, {0x30FF, 0x21FF, 0x32FF, 0x237F, 0x8000}},
    // Whole kHz that the controller's tests send one after another.
    {1, 85899, {0x308B, 0x214F, 0x3201, 0x2300, 0x8000}},
    {2, 171798, {0x3016, 0x219F, 0x3202, 0x2300, 0x8000}},
    {3, 257698, {0x30A2, 0x21EE, 0x3203, 0x2300, 0x8000}},
    {4, 343597, {0x302D, 0x213E, 0x3205, 0x2300, 0x8000}},
    {5, 429496, {0x30B8, 0x218D, 0x3206, 0x2300, 0x8000}},
    {7, 601295, {0x30CF, 0x212C, 0x3209, 0x2300, 0x8000}},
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

// The words that program 100 kHz from reset: InitSynthesizer's.
inline const std::vector<std::uint16_t> kInit100Words = {0xF800, 0x306E, 0x2112, 0x3283, 0x2300, 0x8000, 0xC000};

// The select words: 0x6000 puts frequency register 0 at the output, 0x6800 register 1; 0x9000
// sets source select, so that they choose rather than the module's pins (which choose register 0).
inline constexpr std::uint16_t kSelectRegister0 = 0x6000;
inline constexpr std::uint16_t kSelectRegister1 = 0x6800;
inline constexpr std::uint16_t kSelectByBits = 0x9000;

// The start-up after an opening: InitSynthesizer, then register 0 chosen by the select word.
inline std::vector<std::uint16_t> StartUpWords(const FrequencyWords &frequency) {
    std::vector<std::uint16_t> words = InitWords(frequency);
    words.insert(words.end(), {kSelectRegister0, kSelectByBits});
    return words;
}

// The window's start-up at 100 kHz.
inline const std::vector<std::uint16_t> kStartUp100Words = {0xF800, 0x306E, 0x2112, 0x3283, 0x2300,
                                                            0x8000, 0xC000, kSelectRegister0, kSelectByBits};

// The words that program the frequencies one after another from an opening: the start-up for
// the first; for each later one, unless a register holds it already, the four words that load
// the register not at the output (register 1's bytes are at addresses 4 to 7: 0x0400 more than
// register 0's), then the select word of the register that holds it.
inline std::vector<std::uint16_t> ProgrammingWords(const std::vector<double> &frequencies) {
    std::vector<std::uint16_t> words;
    std::optional<std::int32_t> held[2];
    int at_output = 0;
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const FrequencyWords &frequency = WordsFor(frequencies[k]);
        if (k == 0) {
            words = StartUpWords(frequency);
            held[0] = frequency.tuning_word;
            continue;
        }
        const int target = held[at_output] == frequency.tuning_word ? at_output : 1 - at_output;
        if (held[target] != frequency.tuning_word) {
            for (std::size_t i = 0; i < 4; ++i) {
                words.push_back(static_cast<std::uint16_t>(frequency.set_words[i] + (target == 1 ? 0x0400 : 0)));
            }
            held[target] = frequency.tuning_word;
        }
        words.push_back(target == 1 ? kSelectRegister1 : kSelectRegister0);
        at_output = target;
    }
    return words;
}

// The words of the changes alone that follow the start-up at `start`.
inline std::vector<std::uint16_t> ChangeWords(double start, const std::vector<double> &changes) {
    std::vector<double> frequencies{start};
    frequencies.insert(frequencies.end(), changes.begin(), changes.end());
    const std::vector<std::uint16_t> words = ProgrammingWords(frequencies);
    return std::vector<std::uint16_t>(words.begin() + static_cast<std::ptrdiff_t>(StartUpWords(WordsFor(start)).size()),
                                      words.end());
}

}  // namespace testsupport
