// The progress of a sweep or a list: on a terminal one line that each step rewrites, otherwise
// one line per step, e.g. "COM1: 1100 kHz, step 2 of 11, 0:07 left", and ", 24 ms late" for a
// step that the port could not bring on time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ddsctl {

struct ProgressStep {
    std::string port;
    double frequency_khz = 0;
    std::uint64_t step = 1;  // from 1
    std::uint64_t steps = 1;
    std::uint64_t pass = 1;    // from 1
    std::uint64_t passes = 1;  // 0: until interrupted
    std::optional<double> seconds_left;
    std::optional<double> late_seconds;
};

// The time left is shown when it is known and below kLongestToldSeconds, about 31 million years:
// a longer figure tells nothing, and beyond 2^64 seconds none can be written.
constexpr double kLongestToldSeconds = 1e15;

std::string ProgressText(const ProgressStep &step);

// A step's frequency as `set` tells what the synthesizer makes: to the millihertz, with no
// trailing zeros ("1000.333333 kHz", "1000.5 kHz"), as a logarithmic or a --points sweep's
// frequencies have digits beyond any the synthesizer can make.
std::string StepFrequencyText(double kilohertz);

// How late, as a person reads it: "24 ms", "2.4 s".
std::string LatenessText(double seconds);

// The steps of a sweep or list that came late, slower than their dwell.
struct LateSteps {
    std::uint64_t behind = 0;
    std::uint64_t landed = 0;
    double most_late_seconds = 0;
    double step_seconds = 0;  // the median time of a late step's words
};

// The closing line of a sweep or list whose steps came late: "COM1: 12 of 300 steps came late,
// up to 2.4 s: such a step took 34 ms on the port (the median), longer than its dwell".
std::string LatenessSummary(const std::string &port, const LateSteps &late);

// A time as "0:07", "12:30" or "1:02:03", to the nearest second; from 0 to kLongestToldSeconds,
// a time outside that range as the nearer end.
std::string DurationText(double seconds);

// How a terminal's progress line is drawn over the one before: the rest of the old line erased by
// the terminal's own control (ESC [ K), or overwritten with blanks, as a Windows console without
// its virtual-terminal mode would show that control as text.
enum class LineErase { kControl, kBlanks };
#ifdef _WIN32
inline constexpr LineErase kSystemLineErase = LineErase::kBlanks;
#else
inline constexpr LineErase kSystemLineErase = LineErase::kControl;
#endif

class ProgressReport {
public:
    using Write = std::function<void(std::string_view text)>;
    ProgressReport(Write write, bool terminal, LineErase erase = kSystemLineErase)
        : write_(std::move(write)), terminal_(terminal), erase_(erase) {}
    ~ProgressReport() { Finish(); }
    ProgressReport(const ProgressReport &) = delete;
    ProgressReport &operator=(const ProgressReport &) = delete;

    void Show(const ProgressStep &step);
    // Ends the terminal's line, so what follows starts on a line of its own.
    void Finish();

private:
    Write write_;
    bool terminal_;
    LineErase erase_;
    bool line_open_ = false;
    std::size_t shown_width_ = 0;  // in characters, of the line drawn last
};

}  // namespace ddsctl
