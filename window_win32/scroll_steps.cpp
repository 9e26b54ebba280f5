#include "window_win32/scroll_steps.h"

#include <algorithm>

namespace win32 {

namespace {

std::optional<int> Target(const ScrollRange &range, int value, ScrollAction action, int position) {
    switch (action) {
        case ScrollAction::kArrowLeft: return value - range.arrow_step;
        case ScrollAction::kArrowRight: return value + range.arrow_step;
        case ScrollAction::kPageLeft: return value - range.page_step;
        case ScrollAction::kPageRight: return value + range.page_step;
        case ScrollAction::kToMinimum: return range.minimum;
        case ScrollAction::kToMaximum: return range.maximum;
        case ScrollAction::kThumbReleased: return position;
        case ScrollAction::kThumbDragged:
        case ScrollAction::kEnded: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> NewScrollValue(const ScrollRange &range, int value, ScrollAction action, int position) {
    const std::optional<int> target = Target(range, value, action, position);
    if (!target) return std::nullopt;
    const int kept = std::clamp(*target, range.minimum, range.maximum);
    if (kept == value) return std::nullopt;
    return kept;
}

}  // namespace win32
