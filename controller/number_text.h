// Numbers read from and written to text, always with "." as the decimal point, whatever the
// user's locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace control {

// The decimal number at the start of the text, blanks, tabs and line feeds ignored wherever they
// stand: an optional sign, digits with at most one point, an optional exponent (E or e, optional
// sign, digits). Reading stops at the first character that cannot continue the number. Gives 0
// where no digit can be read, and the nearest double otherwise: an infinity for a number too
// large for a double, a zero for one too small.
double LeadingNumber(std::string_view text);

// Whether a double holds a number to its full precision, fifteen significant digits and more.
// It does not for a number too large for a double, nor for one that is not 0 but lies below the
// smallest normal double (about 2.2E-308), where fewer digits or none are left.
enum class NumberFit { kHeld, kTooLarge, kTooSmall };

// The number that LeadingNumber reads, times 10 to the power given, rounded once (so "1.2345"
// times 10^3 is the double nearest 1234.5), whether a double holds it, and where it ends in the
// text: `end` is the place after its last character, 0 where no digit can be read (`found`
// false, `value` 0). A reader that must not turn a number into another refuses all but kHeld.
struct LeadingNumberRead {
    double value = 0;
    bool found = false;
    std::size_t end = 0;
    NumberFit fit = NumberFit::kHeld;
};
LeadingNumberRead ReadLeadingNumber(std::string_view text, int power_of_ten = 0);

// A preset as the window reads it: the leading number of the text in kHz, blanks ignored, 0 for a
// text without one. Nothing for a number that a double cannot hold, which would be taken for
// another frequency (an infinity or 0). Whether the frequency lies in the range is the port
// session's to say (PortSession::Refusal).
std::optional<double> ReadPreset(std::string_view text);

// Why a number that does not fit is refused, for a refusal that goes on from "its number is":
// "too large to be held", "not 0 but too close to 0 to be held (below 2.3E-308 kHz)" for the
// unit "kHz". Empty for kHeld.
std::string NumberFitText(NumberFit fit, std::string_view unit);

// The display text of a number: a blank or "-", then the value rounded to 15 significant digits,
// without trailing zeros and without a zero before the point (" .5"). Magnitudes from 1E-04 up
// to, not including, 1E+15 are written plainly; others as " 1.5E+20" or "-2E-05". With fewer
// significant digits (1 to 15), the value is rounded to those.
std::string NumberText(double x, int significant_digits = 15);

}  // namespace control
