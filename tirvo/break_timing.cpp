#include "tirvo/break_timing.h"

#include <charconv>
#include <cmath>

namespace tirvo {

namespace {

constexpr int kClockPulses = 5 * 16;
constexpr int kOtherLineChanges = 5 * (1 + 2 + 16);
constexpr Nanoseconds kPauses = 340 * 100'000;

// "." as the point whatever the locale of the program that loaded the library.
std::string Fixed(double value, int decimals, const char *unit, Rounding rounding) {
    if (rounding == Rounding::kUp) {
        const double scale = std::pow(10.0, decimals);
        value = std::ceil(value * scale - 1e-6) / scale;  // a whole 30 ms stays 30 after the division's rounding
    }
    char text[32];
    char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end) + unit;
}

}  // namespace

bool BreakIsEmulated(const OpeningLineTimes &times) {
    return times.break_set > kLongestRealBreakChange || times.break_clear > kLongestRealBreakChange;
}

Nanoseconds FrequencyChangeTime(const OpeningLineTimes &times) {
    return kClockPulses * (times.break_set + times.break_clear) + kOtherLineChanges * times.modem_lines + kPauses;
}

std::string ReadableDuration(Nanoseconds duration, Rounding rounding) {
    const double seconds = static_cast<double>(duration) / 1e9;
    if (seconds < 1) return Fixed(seconds * 1e3, 0, " ms", rounding);
    if (seconds < 10) return Fixed(seconds, 1, " s", rounding);
    if (seconds < 120) return Fixed(seconds, 0, " s", rounding);
    return Fixed(seconds / 60, 1, " min", rounding);
}

std::string EmulatedBreakNotice(const OpeningLineTimes &times) {
    return "the adapter emulates the break (setting and clearing it took " +
           ReadableDuration(times.break_set + times.break_clear, Rounding::kUp) +
           "), so one frequency change will take about " + ReadableDuration(FrequencyChangeTime(times));
}

}  // namespace tirvo
