#include "break_timing.h"

#include <cstdio>

namespace tirvo {

namespace {

constexpr int kClockPulses = 5 * 16;
constexpr int kOtherLineChanges = 5 * (1 + 2 + 16);
constexpr Nanoseconds kPauses = 340 * 100'000;

}  // namespace

bool BreakIsEmulated(const OpeningLineTimes &times) {
    return times.break_set > kLongestRealBreakChange || times.break_clear > kLongestRealBreakChange;
}

Nanoseconds FrequencyChangeTime(const OpeningLineTimes &times) {
    return kClockPulses * (times.break_set + times.break_clear) + kOtherLineChanges * times.modem_lines + kPauses;
}

std::string ReadableDuration(Nanoseconds duration) {
    const double seconds = static_cast<double>(duration) / 1e9;
    char text[32];
    if (seconds < 1) {
        std::snprintf(text, sizeof text, "%.0f ms", seconds * 1e3);
    } else if (seconds < 10) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else if (seconds < 120) {
        std::snprintf(text, sizeof text, "%.0f s", seconds);
    } else {
        std::snprintf(text, sizeof text, "%.1f min", seconds / 60);
    }
    return text;
}

std::string EmulatedBreakNotice(const OpeningLineTimes &times) {
    return "the adapter emulates the break (setting and clearing it took " +
           ReadableDuration(times.break_set + times.break_clear) +
           "), so one frequency change will take about " + ReadableDuration(FrequencyChangeTime(times));
}

}  // namespace tirvo
