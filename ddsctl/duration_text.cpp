#include "duration_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "number_text.h"

namespace ddsctl {

namespace {

constexpr const char *kNeeded = "a time is needed: a number, 0 or more, then optionally s, ms or us.";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// The power of ten that turns a number in the unit into seconds.
std::optional<int> PowerToSeconds(std::string_view unit) {
    const std::string lower = Lower(unit);
    if (lower.empty() || lower == "s") return 0;
    if (lower == "ms") return -3;
    if (lower == "us") return -6;
    return std::nullopt;
}

}  // namespace

bool IsDurationUnit(std::string_view text) { return !text.empty() && PowerToSeconds(text).has_value(); }

DurationReading ReadDuration(std::string_view text) {
    const LeadingNumberRead number = ReadLeadingNumber(text);
    if (!number.found) return {0, kNeeded};
    const std::string_view unit = Trimmed(text.substr(number.end));
    const std::optional<int> power = PowerToSeconds(unit);
    if (!power) return {0, "\"" + std::string(unit) + "\" is not a unit of time (s, ms or us)."};
    const double seconds = ReadLeadingNumber(text, *power).value;
    if (!(seconds >= 0) || !std::isfinite(seconds)) return {0, kNeeded};
    return {seconds, {}};
}

}  // namespace ddsctl
