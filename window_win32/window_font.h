// The one font of the window and all its controls: "MS Sans Serif", 8.25 points, bold, Western,
// at the display's dots per inch. Where the system lacks that face, its font mapper gives the
// plain sans-serif face it stands in with; that face is narrowed only where a label's caption
// would not fit its width otherwise, since the sizes are made for the narrower original face.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

struct FixedCaption {
    std::wstring text;
    int width;  // pixels
};

HFONT CreateWindowFont(int dots_per_inch, const std::vector<FixedCaption> &captions);

}  // namespace win32
