#pragma once

// Places and sizes of the window are laid out in twips; 15 twips make one logical pixel, which Qt
// scales to the display.
constexpr int kTwipsPerPixel = 15;
constexpr int PixelsOfTwips(int twips) { return twips / kTwipsPerPixel; }
