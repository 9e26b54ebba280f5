#include "synth/tuning_word.h"

#include <charconv>
#include <cmath>
#include <string>

namespace synth {

namespace {

// The shortest text that reads back as the number, with "." whatever the locale.
std::string Written(double number) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return std::string(text, end);
}

// The tuning word's steps before the floor is checked, so that the check and the word agree.
double Steps(double kilohertz, double clock_khz) { return std::floor(kilohertz / clock_khz * 4294967296.0); }

// Written so that NaN fails the check too.
bool StepsFit(double steps) { return steps >= -2147483648.0 && steps <= static_cast<double>(kLargestTuningWord); }

}  // namespace

FrequencyOverflow::FrequencyOverflow(double kilohertz)
    : std::overflow_error("The frequency " + Written(kilohertz) +
                          " kHz does not fit the synthesizer's tuning word."),
      kilohertz_(kilohertz) {}

bool FitsTuningWord(double kilohertz, double clock_khz) { return StepsFit(Steps(kilohertz, clock_khz)); }

double HighestFittingKilohertz(double clock_khz) {
    // The largest word's own frequency fits; the doubles above it are tried one at a time, as
    // rounding may let a few more reach the same word.
    double kilohertz = static_cast<double>(kLargestTuningWord) / 4294967296.0 * clock_khz;
    while (!FitsTuningWord(kilohertz, clock_khz)) kilohertz = std::nextafter(kilohertz, 0.0);
    while (FitsTuningWord(std::nextafter(kilohertz, INFINITY), clock_khz)) {
        kilohertz = std::nextafter(kilohertz, INFINITY);
    }
    return kilohertz;
}

std::int32_t TuningWord(double kilohertz, double clock_khz) {
    const double steps = Steps(kilohertz, clock_khz);
    if (!StepsFit(steps)) throw FrequencyOverflow(kilohertz);
    return static_cast<std::int32_t>(steps);
}

double MadeKilohertz(std::int32_t tuning_word, double clock_khz) {
    return static_cast<double>(tuning_word) * clock_khz / 4294967296.0;
}

double MadeKilohertzFor(double kilohertz, double clock_khz) {
    return MadeKilohertz(TuningWord(kilohertz, clock_khz), clock_khz);
}

TuningBytes SplitTuningWord(std::int32_t tuning_word) {
    const bool negative = tuning_word < 0;
    const auto bits = static_cast<std::uint32_t>(tuning_word);
    const std::uint32_t magnitude = negative ? 0u - bits : bits;
    const auto with_sign = [negative](std::uint32_t part) { return negative ? 0u - part : part; };
    return {with_sign(magnitude & 0xFFFF) & 0xFF, with_sign(magnitude >> 8 & 0xFF),
            with_sign(magnitude >> 16) & 0xFF, with_sign(magnitude >> 24)};
}

std::array<CommandWord, 4> FrequencyLoadWords(const TuningBytes &bytes) {
    return {FrequencyWord(Command::kDeferFrequency8, kFrequency0Byte0, bytes.byte0),
            FrequencyWord(Command::kWriteFrequency16, kFrequency0Byte1, bytes.byte1),
            FrequencyWord(Command::kDeferFrequency8, kFrequency0Byte2, bytes.byte2),
            FrequencyWord(Command::kWriteFrequency16, kFrequency0Byte3, bytes.byte3)};
}

}  // namespace synth
