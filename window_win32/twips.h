// Places and sizes of the window are laid out in twips, 1440 to the inch: 15 to a pixel at 96 dots
// per inch, more on a display scaled up.
#pragma once

namespace win32 {

constexpr int kTwipsPerInch = 1440;

constexpr int Pixels(int twips, int dots_per_inch) {
    return (twips * dots_per_inch + kTwipsPerInch / 2) / kTwipsPerInch;
}

}  // namespace win32
