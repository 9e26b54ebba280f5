// The native window's scroll bars: what each notification does to the value, and that a Change
// (a new value) comes only where the value really moves, never while the thumb is dragged.
#include <gtest/gtest.h>

#include <optional>

#include "window_win32/scroll_steps.h"

namespace {

using win32::NewScrollValue;
using win32::ScrollAction;
using win32::ScrollRange;

const ScrollRange kCoarse{0, 24000, 10, 100};
const ScrollRange kFine{0, 2000, 1, 10};

struct StepCase {
    const char *name;
    ScrollRange range;
    int value;
    ScrollAction action;
    int position;
    std::optional<int> expected;
};

const StepCase kCases[] = {
    {"ArrowRightStepsByTheArrowStep", kCoarse, 0, ScrollAction::kArrowRight, 0, 10},
    {"ArrowLeftStepsBack", kCoarse, 500, ScrollAction::kArrowLeft, 0, 490},
    {"FineArrowIsOneHertz", kFine, 0, ScrollAction::kArrowRight, 0, 1},
    {"PageRightStepsByThePageStep", kCoarse, 0, ScrollAction::kPageRight, 0, 100},
    {"PageLeftStepsBack", kFine, 500, ScrollAction::kPageLeft, 0, 490},
    {"HomeGoesToTheMinimum", kCoarse, 12340, ScrollAction::kToMinimum, 0, 0},
    {"EndGoesToTheMaximum", kCoarse, 12340, ScrollAction::kToMaximum, 0, 24000},
    {"ReleasedThumbTakesItsPlace", kCoarse, 0, ScrollAction::kThumbReleased, 17000, 17000},
    // Stopped at the ends: the step that would pass an end stops there.
    {"PageRightStopsAtTheMaximum", kCoarse, 23950, ScrollAction::kPageRight, 0, 24000},
    {"ArrowLeftStopsAtTheMinimum", kCoarse, 5, ScrollAction::kArrowLeft, 0, 0},
    {"ReleasedThumbBeyondTheEndStopsThere", kFine, 0, ScrollAction::kThumbReleased, 2500, 2000},
    // No new value, so no Change.
    {"ArrowLeftAtTheMinimumChangesNothing", kCoarse, 0, ScrollAction::kArrowLeft, 0, std::nullopt},
    {"PageRightAtTheMaximumChangesNothing", kFine, 2000, ScrollAction::kPageRight, 0, std::nullopt},
    {"HomeAtTheMinimumChangesNothing", kFine, 0, ScrollAction::kToMinimum, 0, std::nullopt},
    {"ThumbReleasedWhereItWasChangesNothing", kCoarse, 300, ScrollAction::kThumbReleased, 300, std::nullopt},
    {"DraggedThumbChangesNothing", kCoarse, 0, ScrollAction::kThumbDragged, 17000, std::nullopt},
    {"EndOfStepsChangesNothing", kCoarse, 100, ScrollAction::kEnded, 0, std::nullopt},
};

class ScrollSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ScrollSteps, GiveTheNewValueOrNone) {
    const StepCase &step = GetParam();
    EXPECT_EQ(NewScrollValue(step.range, step.value, step.action, step.position), step.expected);
}

INSTANTIATE_TEST_SUITE_P(Win32, ScrollSteps, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

}  // namespace
