#include "tuning_word.h"

#include <charconv>
#include <cmath>
#include <string>

#include "command_words.h"

namespace synth {

namespace {

// The shortest text that reads back as the number, with "." whatever the locale.
std::string Written(double number) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return std::string(text, end);
}

}  // namespace

FrequencyOverflow::FrequencyOverflow(double kilohertz)
    : std::overflow_error("The frequency " + Written(kilohertz) +
                          " kHz does not fit the synthesizer's tuning word."),
      kilohertz_(kilohertz) {}

std::int32_t TuningWord(double kilohertz) {
    const double ratio = kilohertz / kMasterClockKhz;
    const double steps = std::floor(ratio * 4294967296.0);
    // Written so that NaN fails the check too.
    if (!(steps >= -2147483648.0 && steps <= 2147483647.0)) throw FrequencyOverflow(kilohertz);
    return static_cast<std::int32_t>(steps);
}

TuningBytes SplitTuningWord(std::int32_t tuning_word) {
    const std::int32_t high_half = tuning_word / 65536;
    const std::int32_t low_half = tuning_word - high_half * 65536;
    return {low_half & 255, low_half / 256, high_half & 255, high_half / 256};
}

std::array<std::int32_t, 4> FrequencyLoadWords(const TuningBytes &bytes) {
    return {kDeferFreq0Bits7To0 + bytes.byte0, kWriteFreq0Bits15To8 + bytes.byte1,
            kDeferFreq0Bits23To16 + bytes.byte2, kWriteFreq0Bits31To24 + bytes.byte3};
}

}  // namespace synth
