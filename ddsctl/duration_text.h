// A length of time as a person types it on a command line: a number read as a frequency's is,
// then optionally a unit, s, ms or us in any letter case, with or without a blank in between.
// Without a unit the number is in seconds.
#pragma once

#include <string>
#include <string_view>

namespace ddsctl {

// Either a time in seconds, 0 or more and finite, or, when `refusal` is not empty, the sentence
// that says why the text is not one: a number too large or too close to 0 for a double in
// seconds is refused, not taken for an infinity or 0.
struct DurationReading {
    double seconds = 0;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

DurationReading ReadDuration(std::string_view text);

// Whether the text is one of the units alone, as a separate word after a number may be.
bool IsDurationUnit(std::string_view text);

}  // namespace ddsctl
