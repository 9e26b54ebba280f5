#include "instrument/frequency_answers.h"

#include <charconv>
#include <cmath>

#include "controller/frequency_range.h"
#include "controller/start_up.h"
#include "synth/tuning_word.h"

namespace instrument {

double MaximumKhz(double clock_khz) {
    double kilohertz = synth::MadeKilohertz(synth::kLargestTuningWord, clock_khz);
    while (control::FrequencyInRange(std::nextafter(kilohertz, INFINITY), clock_khz) &&
           synth::TuningWord(kilohertz, clock_khz) < synth::kLargestTuningWord) {
        kilohertz = std::nextafter(kilohertz, INFINITY);
    }
    while (!control::FrequencyInRange(kilohertz, clock_khz)) kilohertz = std::nextafter(kilohertz, 0.0);
    return kilohertz;
}

double KilohertzOf(const scpi::Value &value, double clock_khz) {
    switch (value.special) {
    case scpi::Special::kMinimum: return 0;
    case scpi::Special::kMaximum: return MaximumKhz(clock_khz);
    case scpi::Special::kDefault: return control::kStartKilohertz;
    case scpi::Special::kNone: break;
    }
    return value.number;
}

std::string ActualFrequencyText(double kilohertz, double clock_khz) {
    if (std::isnan(kilohertz)) return "9.91E+37";
    return NumberText(synth::MadeKilohertzFor(kilohertz, clock_khz) * 1000);
}

std::string NumberText(double number) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, number, std::chars_format::scientific, 9).ptr;
    std::string answer(text, end);
    for (char &c : answer) {
        if (c == 'e') c = 'E';
    }
    return answer;
}

}  // namespace instrument
