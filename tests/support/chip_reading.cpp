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

// What is wrong with what the chip puts out once it has taken the words.
std::string OutputFault(chip::Synthesizer &chip, const std::vector<std::uint16_t> &words, double kilohertz) {
    for (const std::uint16_t word : words) {
        const chip::WordEffect effect = chip.Take(word);
        if (!effect.not_asked_for.empty()) return WordsEntry(words) + chip::DescribeNotAskedFor(effect.not_asked_for);
    }
    const chip::Output &output = chip.output();
    if (!output.tuning_word || output.half_loaded) return WordsEntry(words) + ": the register at the output is not loaded whole";
    if (!output.chosen_by_bits) return WordsEntry(words) + ": the pins choose the register at the output";
    const std::uint32_t tuning_word = *output.tuning_word;
    if (KilohertzOf(tuning_word) <= kilohertz && kilohertz < KilohertzOf(tuning_word + std::uint64_t{1})) return "";
    return WordsEntry(words) + ": the chip makes " + Written(KilohertzOf(tuning_word)) + ", not the step at or below " +
           Written(kilohertz);
}

}  // namespace

std::string StartUpFaultOnChip(const std::vector<std::uint16_t> &words, double kilohertz) {
    if (words.size() != 9 || words[0] != 0xF800 || words[6] != 0xC000) {
        return WordsEntry(words) + ": not nine words with a reset first and the release seventh";
    }
    chip::Synthesizer chip;
    const std::string fault = OutputFault(chip, words, kilohertz);
    if (!fault.empty() || chip.output().Running()) return fault;
    return WordsEntry(words) + ": the chip does not run";
}

std::string ChangeFaultOnChip(const std::vector<std::uint16_t> &words, double kilohertz) {
    if (words.size() != 5) return WordsEntry(words) + ": not five words";
    // As after a start-up: the select word's bits choose, and the chip runs.
    chip::Synthesizer chip;
    chip.Take(0x9000);
    chip.Take(0xC000);
    for (std::size_t i = 0; i < 4; ++i) chip.Take(words[i]);
    const int loaded = chip.FrequencyRegister(1) ? 1 : 0;
    if (!chip.FrequencyRegister(loaded) || chip.FrequencyRegister(1 - loaded)) {
        return WordsEntry(words) + ": the first four do not load one frequency register whole";
    }
    const std::string fault = OutputFault(chip, {words[4]}, kilohertz);
    if (!fault.empty()) return WordsEntry(words) + ": " + fault;
    if (chip.output().frequency_register != loaded) return WordsEntry(words) + ": the register loaded is not at the output";
    return "";
}

}  // namespace testsupport
