// Numbers read from and written to text, always with "." as the decimal point, whatever the
// user's locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The decimal number at the start of the text, blanks, tabs and line feeds ignored wherever they
// stand: an optional sign, digits with at most one point, an optional exponent (E or e, optional
// sign, digits). Reading stops at the first character that cannot continue the number. Gives 0
// where no digit can be read, and the nearest double otherwise: an infinity for a number too
// large for a double, a zero for one too small.
double LeadingNumber(std::string_view text);

// The number that LeadingNumber reads, times 10 to the power given, rounded once (so "1.2345"
// times 10^3 is the double nearest 1234.5), and where it ends in the text: `end` is the place
// after its last character, 0 where no digit can be read (`found` false, `value` 0).
struct LeadingNumberRead {
    double value = 0;
    bool found = false;
    std::size_t end = 0;
};
LeadingNumberRead ReadLeadingNumber(std::string_view text, int power_of_ten = 0);

// The display text of a number: a blank or "-", then the value rounded to 15 significant digits,
// without trailing zeros and without a zero before the point (" .5"). Magnitudes from 1E-04 up
// to, not including, 1E+15 are written plainly; others as " 1.5E+20" or "-2E-05".
std::string NumberText(double x);
