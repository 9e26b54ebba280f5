// What a scroll bar's notification does to its value, without the window system: the arrow and
// page steps, the ends, and the thumb, which moves the value only where it is let go.
#pragma once

#include <optional>

#include "panel/controls.h"

namespace win32 {

using panel::ScrollRange;

enum class ScrollAction {
    kArrowLeft,      // an end arrow, Left or Up
    kArrowRight,     // an end arrow, Right or Down
    kPageLeft,       // the track left of the thumb, Page Up
    kPageRight,      // the track right of the thumb, Page Down
    kToMinimum,      // Home
    kToMaximum,      // End
    kThumbDragged,   // the thumb is being dragged: nothing changes yet
    kThumbReleased,  // the thumb let go at `position`
    kEnded,          // the end of a run of steps: nothing changes
};

// The value the bar takes, kept within its range; nothing where the action sets no value or the
// value would stay as it is, so that a Change is raised only for a new value.
std::optional<int> NewScrollValue(const ScrollRange &range, int value, ScrollAction action, int position = 0);

}  // namespace win32
