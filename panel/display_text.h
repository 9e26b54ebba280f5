// The frequency display's text: a blank, the frequency in kHz as the number texts write it, and
// " kHz" (" 100.001 kHz"). The display holds kDisplayLength characters; a frequency whose
// significant digits do not all fit there, as a long typed preset's may not (195.312494179234),
// is shown rounded to as many as fit, so that the unit is always whole: " 195.31249417923 kHz".
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace panel {

inline constexpr std::size_t kDisplayLength = 20;

std::string DisplayText(double kilohertz);

// The widest texts the display shows, of kDisplayLength characters each, for a window to choose a
// font in which they fit the display's place: the plain form and the form with a power of ten.
inline constexpr std::array<const char *, 2> kWidestDisplayTexts = {" 88888.888888888 kHz", " 8.888888888E-88 kHz"};

}  // namespace panel
