#include "tests/support/exact_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace exactdecimal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

mpz_class PowerOfTen(unsigned long power) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 10, power);
    return result;
}

mpq_class PowerOfTwo(long power) {
    mpz_class magnitude;
    mpz_ui_pow_ui(magnitude.get_mpz_t(), 2, static_cast<unsigned long>(std::labs(power)));
    return power >= 0 ? mpq_class(magnitude) : mpq_class(mpz_class(1), magnitude);
}

mpq_class Distance(double x, const mpq_class &value) { return abs(ExactValue(x) - value); }

// The step after the largest double: 2^1024, the value an infinity stands for when rounding.
const mpq_class &TwoToThe1024() {
    static const mpq_class value = PowerOfTwo(1024);
    return value;
}

mpq_class DistanceToNeighbour(double neighbour, const mpq_class &value) {
    if (std::isinf(neighbour)) return abs((neighbour > 0 ? TwoToThe1024() : mpq_class(-TwoToThe1024())) - value);
    return Distance(neighbour, value);
}

}  // namespace

std::optional<Decimal> Read(std::string_view text, long power_of_ten) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::string digits;
    long fraction_digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (IsDigit(text[at])) {
            digits += text[at];
            if (point) ++fraction_digits;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return std::nullopt;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
        const std::size_t exponent_start = at;
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            // Held only as far as it decides whether the number lies beyond every double.
            if (exponent < 100 * kFarthestPower) exponent = exponent * 10 + (text[at] - '0');
        }
        if (at == exponent_start) return std::nullopt;
        if (exponent_negative) exponent = -exponent;
    }
    if (at != text.size()) return std::nullopt;

    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{0, Far::kNo};
    const mpz_class mantissa(digits.substr(first), 10);
    const long power = exponent + power_of_ten - fraction_digits;
    // The power of ten of the first significant digit.
    const long place = static_cast<long>(digits.size() - first) - 1 + power;
    const int sign = negative ? -1 : 1;
    if (place > kFarthestPower) return Decimal{sign, Far::kAbove};
    if (place < -kFarthestPower) return Decimal{sign, Far::kBelow};
    mpq_class value = power >= 0 ? mpq_class(mantissa * PowerOfTen(static_cast<unsigned long>(power)))
                                 : mpq_class(mantissa, PowerOfTen(static_cast<unsigned long>(-power)));
    value.canonicalize();
    return Decimal{negative ? mpq_class(-value) : value, Far::kNo};
}

std::size_t LeadingDecimalLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    bool point = false, digit = false;
    for (; at < text.size(); ++at) {
        if (IsDigit(text[at])) {
            digit = true;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit) return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t end = at + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        if (end < text.size() && IsDigit(text[end])) {
            while (end < text.size() && IsDigit(text[end])) ++end;
            at = end;
        }
    }
    return at;
}

mpq_class ExactValue(double x) {
    mpq_class value;
    mpq_set_d(value.get_mpq_t(), x);  // exact: every finite double is a fraction of powers of two
    return value;
}

double NearestDouble(const mpq_class &value) {
    if (value == 0) return 0;
    const bool negative = value < 0;
    const mpq_class magnitude = abs(value);
    // At or past the largest double plus half its step, 2^1024 - 2^970, rounding gives an infinity
    // (the tie too: the largest double's last bit is odd).
    if (magnitude >= TwoToThe1024() - PowerOfTwo(970)) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // A first guess within a step or so, scaled near 1 so that the conversion neither overflows nor
    // underflows, then the nearest of the guess and its neighbours.
    const long bits = static_cast<long>(mpz_sizeinbase(magnitude.get_num_mpz_t(), 2)) -
                      static_cast<long>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 2));
    const mpq_class scaled = magnitude * PowerOfTwo(-bits);
    double guess = std::ldexp(mpq_get_d(scaled.get_mpq_t()), static_cast<int>(std::max(-2000L, std::min(2000L, bits))));
    for (;;) {
        const double up = std::nextafter(guess, std::numeric_limits<double>::infinity());
        const double down = std::nextafter(guess, 0.0);
        const mpq_class here = Distance(guess, magnitude);
        if (!std::isinf(up) && Distance(up, magnitude) < here) {
            guess = up;
        } else if (guess != 0 && Distance(down, magnitude) < here) {
            guess = down;
        } else {
            // A tie goes to the double whose last bit is 0.
            for (const double other : {up, down}) {
                if (!std::isinf(other) && other != guess && Distance(other, magnitude) == here) {
                    std::uint64_t bits_of_guess = 0;
                    std::memcpy(&bits_of_guess, &guess, sizeof guess);
                    if ((bits_of_guess & 1) != 0) guess = other;
                    break;
                }
            }
            break;
        }
    }
    return negative ? -guess : guess;
}

double NearestDouble(const Decimal &decimal) {
    // Far below the smallest double a zero, far above the largest an infinity, with the sign kept.
    const double sign = decimal.value < 0 ? -1.0 : 1.0;
    if (decimal.far == Far::kAbove) return sign * std::numeric_limits<double>::infinity();
    if (decimal.far == Far::kBelow) return sign * 0.0;
    return NearestDouble(decimal.value);
}

bool WithinHalfUlp(double x, const mpq_class &value) {
    if (!std::isfinite(x)) return false;
    const mpq_class here = Distance(x, value);
    for (const double neighbour : {std::nextafter(x, std::numeric_limits<double>::infinity()),
                                   std::nextafter(x, -std::numeric_limits<double>::infinity())}) {
        if (DistanceToNeighbour(neighbour, value) < here) return false;
    }
    return true;
}

bool HeldByDouble(const Decimal &decimal) {
    if (decimal.far != Far::kNo) return false;
    if (decimal.value == 0) return true;
    const double nearest = NearestDouble(decimal.value);
    return std::isfinite(nearest) && std::fabs(nearest) >= std::numeric_limits<double>::min();
}

}  // namespace exactdecimal
