// Exact decimal arithmetic for testing number readers: the value a decimal text stands for, as a
// fraction of big integers (GMP), and whether a double a reader gave is that value to a double's
// precision. Nothing here rounds, so a reader is judged by arithmetic of its own, never by a
// second double conversion.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace exactdecimal {

// The value of a decimal text, times 10 to `power_of_ten`. The text is the whole number and
// nothing else: an optional sign, digits with at most one point (at least one digit), then
// optionally E or e, an optional sign and at least one digit. A number whose first digit's power
// of ten lies beyond ±kFarthestPower, as "1e99999999", is far outside every double: `far` says
// on which side, and `value` keeps only its sign (±1). A zero is exact whatever its exponent.
enum class Far { kNo, kAbove, kBelow };
struct Decimal {
    mpq_class value;
    Far far = Far::kNo;
};
inline constexpr long kFarthestPower = 100000;
std::optional<Decimal> Read(std::string_view text, long power_of_ten = 0);

// The length of the longest start of the text that Read takes: a sign, digits with at most one
// point, and an exponent where E or e, an optional sign and a digit follow. 0 where the text does
// not begin with a number.
std::size_t LeadingDecimalLength(std::string_view text);

// The exact value of a finite double.
mpq_class ExactValue(double x);

// The double nearest the value, as IEEE 754 rounds (a tie to the even one), an infinity for a
// value at or beyond the largest double plus half of its last step.
double NearestDouble(const mpq_class &value);
double NearestDouble(const Decimal &decimal);

// Whether the finite double `x` is a nearest double of the value: no double lies closer to it (x
// lies within half a step of the doubles around it; at a tie, either double counts).
bool WithinHalfUlp(double x, const mpq_class &value);

// Whether a double holds the value to its full precision: 0, or a value whose nearest double is
// finite and normal (at least the smallest normal double in magnitude).
bool HeldByDouble(const Decimal &decimal);

// lowest <= value < highest.
inline bool InRange(const mpq_class &value, const mpq_class &lowest, const mpq_class &highest) {
    return value >= lowest && value < highest;
}

// lowest <= value <= highest.
inline bool InClosedRange(const mpq_class &value, const mpq_class &lowest, const mpq_class &highest) {
    return value >= lowest && value <= highest;
}

}  // namespace exactdecimal
