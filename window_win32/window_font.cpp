#include "window_font.h"

namespace win32 {

HFONT CreateWindowFont(int dots_per_inch) {
    // A negative height asks for the character height: 8.25 points of 72 to the inch.
    const int height = -MulDiv(825, dots_per_inch, 7200);
    return CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"MS Sans Serif");
}

}  // namespace win32
