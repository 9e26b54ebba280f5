#include "controller/module_clock.h"

#include <charconv>
#include <cmath>
#include <string>

#include "controller/frequency_text.h"
#include "controller/number_text.h"
#include "controller/typed_text.h"

namespace control {

namespace {

bool EndsWithPpm(std::string_view text) { return text.size() >= 3 && SameLetters(text.substr(text.size() - 3), "ppm"); }

}  // namespace

std::string ClockRangeSentence() {
    return "the module's clock must be from " + PlainNumberText(kLowestClockKhz / 1000) +
           " MHz to " + PlainNumberText(kHighestClockKhz / 1000) + " MHz, or an offset from " +
           PlainNumberText(kNominalClockKhz / 1000) + " MHz of at most " + PlainNumberText(kLargestOffsetPpm) +
           " ppm either way.";
}

ClockReading ReadModuleClock(std::string_view given) {
    const std::string_view text = Trimmed(given);
    const std::string refused = Quoted(text) + ": ";
    if (EndsWithPpm(text)) {
        const std::string_view number = Trimmed(text.substr(0, text.size() - 3));
        const LeadingNumberRead offset = ReadLeadingNumber(number);
        if (!offset.found || offset.end != number.size()) {
            return {0, refused + "a number is needed before ppm."};
        }
        if (offset.fit == NumberFit::kTooSmall) {
            return {0, refused + "the offset is " + NumberFitText(offset.fit, "ppm") + "."};
        }
        if (!(std::fabs(offset.value) <= kLargestOffsetPpm)) return {0, refused + ClockRangeSentence()};
        return {kNominalClockKhz * (1 + offset.value * 1e-6), {}};
    }
    const FrequencyReading frequency = ReadKilohertz(text);
    // A number too large or too close to 0 to be held is a frequency far outside the range.
    if (frequency.fit != NumberFit::kHeld) return {0, refused + ClockRangeSentence()};
    if (!frequency.ok()) {
        return {0, Quoted(text) + " is not a clock: a frequency (Hz, kHz or MHz) or an offset in ppm is needed."};
    }
    if (!(frequency.kilohertz >= kLowestClockKhz && frequency.kilohertz <= kHighestClockKhz)) {
        return {0, refused + ClockRangeSentence()};
    }
    return {frequency.kilohertz, {}};
}

ClockReading ClockFromSetting(const char *environment_value) {
    if (environment_value == nullptr || *environment_value == '\0') return {};
    ClockReading reading = ReadModuleClock(environment_value);
    if (!reading.ok()) reading.refusal = std::string(kClockSetting) + " " + reading.refusal;
    return reading;
}

std::string ClockSettingText(double clock_khz) {
    // Six places in kHz are a thousandth of a hertz; the zeros after the last digit that counts go.
    char number[64];
    const auto end = std::to_chars(number, number + sizeof number, clock_khz, std::chars_format::fixed, 6).ptr;
    std::string text(number, end);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + "kHz";
}

double CalibratedClockKhz(double assumed_clock_khz, double made, double measured) {
    return assumed_clock_khz * measured / made;
}

}  // namespace control
