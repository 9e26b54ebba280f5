#include "controller/frequency_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "controller/number_text.h"
#include "controller/frequency_range.h"
#include "controller/typed_text.h"

namespace control {

namespace {

// The power of ten that turns a number in the unit into kHz.
std::optional<int> PowerToKilohertz(std::string_view unit) {
    if (unit.empty() || SameLetters(unit, "kHz")) return 0;
    if (SameLetters(unit, "Hz")) return -3;
    if (SameLetters(unit, "MHz")) return 3;
    return std::nullopt;
}

}  // namespace

bool IsFrequencyUnit(std::string_view text) { return !text.empty() && PowerToKilohertz(text).has_value(); }

FrequencyReading ReadKilohertz(std::string_view text) {
    const LeadingNumberRead number = ReadLeadingNumber(text);
    if (!number.found) {
        return {0, Quoted(Trimmed(text)) + " is not a frequency: a number is needed, then optionally Hz, kHz or MHz."};
    }
    const std::string_view unit = Trimmed(text.substr(number.end));
    const std::optional<int> power = PowerToKilohertz(unit);
    if (!power) {
        return {0, Quoted(Trimmed(text)) + " is not a frequency: " + Quoted(unit) +
                       " is not a unit (Hz, kHz or MHz)."};
    }
    const LeadingNumberRead kilohertz = ReadLeadingNumber(text, *power);
    if (kilohertz.fit != NumberFit::kHeld) {
        return {0, Quoted(Trimmed(text)) + " is not a frequency: its number is " + NumberFitText(kilohertz.fit, "kHz") + ".",
                kilohertz.fit};
    }
    return {kilohertz.value, {}};
}

FrequencyReading ReadFrequency(std::string_view text, double clock_khz) {
    FrequencyReading reading = ReadKilohertz(text);
    const bool too_large = reading.ok() ? reading.kilohertz > 0 && !FrequencyInRange(reading.kilohertz, clock_khz)
                                        : reading.fit == NumberFit::kTooLarge;
    if (too_large || (reading.ok() && !FrequencyInRange(reading.kilohertz, clock_khz))) {
        reading.refusal = Quoted(Trimmed(text)) + ": " + RangeRefusal(clock_khz);
        // "set 1e7" meant in Hz is the usual slip.
        const bool without_unit = Trimmed(text.substr(ReadLeadingNumber(text).end)).empty();
        if (too_large && without_unit) reading.refusal += " A number without a unit is read as kHz.";
    }
    return reading;
}

std::string PlainNumberText(double number) {
    std::string text = NumberText(number);
    if (text.front() == ' ') text.erase(0, 1);
    const std::size_t point = text.front() == '-' ? 1 : 0;
    if (text[point] == '.') text.insert(point, "0");
    return text;
}

std::string FrequencyText(double kilohertz) { return PlainNumberText(kilohertz) + " kHz"; }

}  // namespace control
