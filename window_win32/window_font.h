// The one font of the window and all its controls: "MS Sans Serif", 8.25 points, bold, Western,
// at the display's dots per inch. Where the system lacks that face, its font mapper gives the
// plain sans-serif face it stands in with.
#pragma once

#include <windows.h>

namespace win32 {

HFONT CreateWindowFont(int dots_per_inch);

}  // namespace win32
