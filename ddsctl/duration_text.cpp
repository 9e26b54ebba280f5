#include "ddsctl/duration_text.h"

#include <cmath>
#include <optional>

#include "controller/number_text.h"
#include "controller/typed_text.h"

namespace ddsctl {

namespace {

constexpr const char *kNeeded = "a time is needed: a number, 0 or more, then optionally s, ms or us.";

// The power of ten that turns a number in the unit into seconds.
std::optional<int> PowerToSeconds(std::string_view unit) {
    if (unit.empty() || control::SameLetters(unit, "s")) return 0;
    if (control::SameLetters(unit, "ms")) return -3;
    if (control::SameLetters(unit, "us")) return -6;
    return std::nullopt;
}

}  // namespace

bool IsDurationUnit(std::string_view text) { return !text.empty() && PowerToSeconds(text).has_value(); }

DurationReading ReadDuration(std::string_view text) {
    const control::LeadingNumberRead number = control::ReadLeadingNumber(text);
    if (!number.found) return {0, kNeeded};
    const std::string_view unit = control::Trimmed(text.substr(number.end));
    const std::optional<int> power = PowerToSeconds(unit);
    if (!power) return {0, "\"" + std::string(unit) + "\" is not a unit of time (s, ms or us)."};
    const control::LeadingNumberRead seconds = control::ReadLeadingNumber(text, *power);
    if (seconds.fit != control::NumberFit::kHeld) return {0, "its number is " + control::NumberFitText(seconds.fit, "s") + "."};
    if (!(seconds.value >= 0)) return {0, kNeeded};
    return {seconds.value, {}};
}

}  // namespace ddsctl
