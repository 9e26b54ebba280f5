// The panel's controls as one table: each control's kind, caption, place and size in twips (1440
// to the inch), and a scroll bar's range, steps and first value. The table is in tab order: Tab
// walks the controls that take the focus (all but the labels) in this order and wraps round, and
// the window opens with the focus on the first. Both windows lay themselves out from it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace panel {

inline constexpr const char *kTitle = "DDS-Generator PALVEKOR";
inline constexpr int kClientWidth = 6525;  // twips
inline constexpr int kClientHeight = 3735;

// In tab order, as the table.
enum Control : std::size_t {
    HScroll1, Label1, CommandFreq1, Text1, CommandFreq2, Text2, CommandCOM1, CommandCOM2,
    CommandCOM3, CommandCOM4, HScroll2, Label2, Label3, HScroll3, Label4, kControlCount
};

enum class Kind { kScrollBar, kLabel, kButton, kPortButton, kTextBox };

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int arrow_step = 1;
    int page_step = 1;
};

struct ControlPlace {
    Kind kind;
    const char *caption;  // a text box's first text; "" for a scroll bar
    int left, top, width, height;  // twips
    ScrollRange range;             // scroll bars only
    int value;                     // scroll bars only: the first value
    // The control whose caption names this one for a screen reader (a scroll bar by its legend, a
    // text box by its button); the control itself where its own caption or text names it.
    Control named_by;
};

extern const std::array<ControlPlace, kControlCount> kControls;

// The three sliders, coarse to fine, and the two presets: each button with its text box.
inline constexpr std::array<Control, 3> kSliders = {HScroll1, HScroll2, HScroll3};
struct Preset {
    Control button;
    Control text_box;
};
inline constexpr std::array<Preset, 2> kPresets = {{{CommandFreq1, Text1}, {CommandFreq2, Text2}}};

// The frequency display and the three legends, whose captions must fit their places.
inline constexpr std::array<Control, 4> kLabels = {Label1, Label2, Label3, Label4};

}  // namespace panel
