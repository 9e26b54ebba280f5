#include "ddsctl/progress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "controller/frequency_text.h"

namespace ddsctl {

std::string DurationText(double seconds) {
    // fmax gives 0 for NaN.
    const auto whole = static_cast<std::uint64_t>(std::round(std::fmin(std::fmax(seconds, 0.0), kLongestToldSeconds)));
    char text[48];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(whole / 3600),
                      static_cast<unsigned long long>(whole / 60 % 60), static_cast<unsigned long long>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                      static_cast<unsigned long long>(whole % 60));
    }
    return text;
}

std::string StepFrequencyText(double kilohertz) {
    char text[64];
    char *end = std::to_chars(text, text + sizeof text, kilohertz, std::chars_format::fixed, 6).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    const std::string number(text, end);
    return (number == "-0" ? "0" : number) + " kHz";
}

std::string ProgressText(const ProgressStep &step) {
    std::string text = step.port + ": " + StepFrequencyText(step.frequency_khz) + ", step " + std::to_string(step.step) +
                       " of " + std::to_string(step.steps);
    if (step.passes != 1) {
        text += ", pass " + std::to_string(step.pass);
        if (step.passes > 1) text += " of " + std::to_string(step.passes);
    }
    if (step.seconds_left && *step.seconds_left < kLongestToldSeconds) text += ", " + DurationText(*step.seconds_left) + " left";
    if (step.late_seconds) text += ", " + LatenessText(*step.late_seconds) + " late";
    return text;
}

std::string LatenessText(double seconds) {
    // "." as the point whatever the locale.
    char text[48];
    const bool below_a_second = seconds < 0.9995;
    const double shown = below_a_second ? std::fmax(seconds, 0.0) * 1000 : std::fmin(seconds, kLongestToldSeconds);
    char *end = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, below_a_second ? 0 : 1).ptr;
    return std::string(text, end) + (below_a_second ? " ms" : " s");
}

std::string LatenessSummary(const std::string &port, const LateSteps &late) {
    return port + ": " + std::to_string(late.behind) + " of " + std::to_string(late.landed) + " steps came late, up to " + LatenessText(late.most_late_seconds) + ": such a step took " +
           LatenessText(late.step_seconds) + " on the port (the median), longer than its dwell";
}

void ProgressReport::Show(const ProgressStep &step) {
    const std::string text = ProgressText(step);
    if (terminal_) {
        // Back to the start of the line, the new text, and the rest of the old one erased.
        if (erase_ == LineErase::kControl) {
            write_("\r" + text + "\033[K");
        } else {
            // Characters, not bytes: a UTF-8 byte that continues a character takes no column.
            const auto width = static_cast<std::size_t>(
                std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
            write_("\r" + text + std::string(shown_width_ > width ? shown_width_ - width : 0, ' '));
            shown_width_ = width;
        }
        line_open_ = true;
    } else {
        write_(text + "\n");
    }
}

void ProgressReport::Finish() {
    if (!line_open_) return;
    write_("\n");
    line_open_ = false;
}

}  // namespace ddsctl
