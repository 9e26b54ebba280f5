#include "instrument/frequency_answers.h"

#include <charconv>
#include <cmath>

#include "controller/preset_range.h"
#include "synth/tuning_word.h"

namespace instrument {


double MaximumKhz(double clock_khz) {
    double kilohertz = synth::MadeKilohertz(2147483647, clock_khz);
    while (control::PresetInRange(std::nextafter(kilohertz, INFINITY), clock_khz) &&
           synth::TuningWord(kilohertz, clock_khz) < 2147483647) {
        kilohertz = std::nextafter(kilohertz, INFINITY);
    }
    while (!control::PresetInRange(kilohertz, clock_khz)) kilohertz = std::nextafter(kilohertz, 0.0);
    return kilohertz;
}

std::string ActualFrequencyText(double kilohertz, double clock_khz) {
    if (std::isnan(kilohertz)) return "9.91E+37";
    return NumberText(synth::MadeKilohertz(synth::TuningWord(kilohertz, clock_khz), clock_khz) * 1000);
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
