#include "panel/controls.h"

namespace panel {

const std::array<ControlPlace, kControlCount> kControls = {{
    {Kind::kScrollBar, "", 240, 600, 5175, 255, {0, 24000, 10, 100}, 0, Label2},
    {Kind::kLabel, "100 kHz", 2400, 240, 1935, 255, {}, 0, Label1},
    {Kind::kButton, "Freq 1", 120, 2160, 1215, 375, {}, 0, CommandFreq1},
    {Kind::kTextBox, "100.000", 1560, 2160, 1095, 375, {}, 0, CommandFreq1},
    {Kind::kButton, "Freq 2", 2760, 2160, 1215, 375, {}, 0, CommandFreq2},
    {Kind::kTextBox, "200.000", 4200, 2160, 1095, 375, {}, 0, CommandFreq2},
    {Kind::kPortButton, "COM1", 240, 3000, 735, 375, {}, 0, CommandCOM1},
    {Kind::kPortButton, "COM2", 1440, 3000, 735, 375, {}, 0, CommandCOM2},
    {Kind::kPortButton, "COM3", 2640, 3000, 735, 375, {}, 0, CommandCOM3},
    {Kind::kPortButton, "COM4", 3840, 3000, 855, 375, {}, 0, CommandCOM4},
    {Kind::kScrollBar, "", 240, 1080, 5175, 255, {0, 200, 1, 10}, 100, Label3},
    {Kind::kLabel, "24 MHz", 5640, 600, 735, 255, {}, 0, Label2},
    {Kind::kLabel, "200 kHz", 5640, 1080, 735, 255, {}, 0, Label3},
    {Kind::kScrollBar, "", 240, 1560, 5175, 255, {0, 2000, 1, 10}, 0, Label4},
    {Kind::kLabel, "2000 Hz", 5640, 1560, 735, 255, {}, 0, Label4},
}};

}  // namespace panel
