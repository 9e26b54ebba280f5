#include "tests/support/chip_reading.h"

#include <cstdio>

#include "tests/support/call_summary.h"
#include "tirvo/chip/synthesizer.h"

namespace testsupport {

namespace {

// The frequency of a tuning word, exact: the product stays below 2^53 and 2^32 only shifts it.
double KilohertzOf(std::uint64_t tuning_word) {
    return static_cast<double>(tuning_word) * chip::kMasterClockKhz / 4294967296.0;
}

std::string Written(double kilohertz) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g kHz", kilohertz);
    return text;
}

}  // namespace

std::string SetFrequencyFaultOnChip(const std::vector<std::uint16_t> &words, double kilohertz) {
    if (words.size() != 5 || words.back() != 0x8000) return WordsEntry(words) + ": not four words and 0x8000";
    chip::Synthesizer chip;
    for (std::size_t i = 0; i < 4; ++i) chip.Take(words[i]);
    if (!chip.output().tuning_word) return WordsEntry(words) + ": frequency register 0 is not loaded whole";
    const std::uint32_t tuning_word = *chip.output().tuning_word;
    if (KilohertzOf(tuning_word) <= kilohertz && kilohertz < KilohertzOf(tuning_word + std::uint64_t{1})) return "";
    return WordsEntry(words) + ": the chip makes " + Written(KilohertzOf(tuning_word)) + ", not the step at or below " +
           Written(kilohertz);
}

}  // namespace testsupport
