#pragma once

// Places and sizes of the window are laid out in twips; 15 twips make one logical pixel.
constexpr int Twips(int twips) { return twips / 15; }
