// The steps of `ddsctl list`: one a line, `FREQUENCY [DWELL]` with the units ddsctl takes
// ("1000 kHz 10 ms", "1.5MHz 0.2"), blank lines and comments (from "#" to the line's end) left
// out. A list is read whole before anything is sent, and one bad line refuses it: the reading
// ends at that line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/module_clock.h"
#include "ddsctl/list_steps.h"

namespace ddsctl {

// No list holds more steps than this: it is held in memory whole.
constexpr std::size_t kMostListSteps = 1000000;

// The steps, or where `refusal` is not empty, why the list is refused: "line 3: ...".
struct ListFile {
    ListSteps steps;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// Reads the lines as they are added, then tells the list once they are all in.
class ListFileReader {
public:
    explicit ListFileReader(double clock_khz = control::kNominalClockKhz) : clock_khz_(clock_khz) {}
    // One line without its line end; a line too long to be read is given as `too_long`. False
    // once the list is refused, at this line or before: nothing after it is read.
    bool Add(std::string_view line, bool too_long = false);
    ListFile Finish();

private:
    // Why the line refuses the list, or nothing once its step is kept.
    std::string Refusal(std::string_view line, bool too_long);

    double clock_khz_;
    std::size_t line_ = 0;
    ListFile list_;
};

// The whole text at once, lines ended by "\n" (a last line without one included).
ListFile ReadListFile(std::string_view text, double clock_khz = control::kNominalClockKhz);

}  // namespace ddsctl
