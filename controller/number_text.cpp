#include "controller/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace control {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithoutBlanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') kept.push_back(c);
    }
    return kept;
}

// A run of the form [sign] digits-with-one-point [E [sign] digits], as found at the start of a text.
struct NumberRun {
    bool negative = false;
    std::string_view mantissa;  // digits with at most one point, at least one digit
    std::string_view exponent;  // "E+12" as written, or empty
};

bool ReadRun(std::string_view text, NumberRun &run) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) run.negative = text[at++] == '-';
    const std::size_t mantissa_start = at;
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
    if (!digit) return false;
    run.mantissa = text.substr(mantissa_start, at - mantissa_start);
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        std::size_t end = at + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        const std::size_t digits_start = end;
        while (end < text.size() && IsDigit(text[end])) ++end;
        if (end > digits_start) run.exponent = text.substr(at, end - at);
    }
    return true;
}

// Whether a number too far out for a double is too large rather than too small: the place of its
// first significant digit, counted in powers of ten, plus its exponent.
bool TooLarge(const NumberRun &run) {
    long long place = 0;
    const std::size_t point = run.mantissa.find('.');
    const std::string_view whole = run.mantissa.substr(0, point);
    const std::size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) {
        place = static_cast<long long>(whole.size() - first) - 1;
    } else if (point != std::string_view::npos) {
        const std::string_view fraction = run.mantissa.substr(point + 1);
        place = -static_cast<long long>(fraction.find_first_not_of('0')) - 1;
    }
    if (run.exponent.empty()) return place > 0;
    const bool exponent_negative = run.exponent.size() > 1 && run.exponent[1] == '-';
    // The exponent is only needed as far as it decides the question; it saturates.
    long long exponent = 0;
    for (const char c : run.exponent) {
        if (IsDigit(c) && exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
    }
    return place + (exponent_negative ? -exponent : exponent) > 0;
}

// The mantissa with its point moved `places` to the right (to the left when negative), padded
// with zeros as needed: ("1.2345", 3) gives "1234.5", ("12", -3) gives "0.012".
std::string MovePoint(std::string_view mantissa, int places) {
    const std::size_t point = mantissa.find('.');
    std::string digits(mantissa.substr(0, point));
    if (point != std::string_view::npos) digits += mantissa.substr(point + 1);
    long long new_point = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point) + places;
    if (new_point < 0) {
        digits.insert(0, static_cast<std::size_t>(-new_point), '0');
        new_point = 0;
    }
    if (static_cast<std::size_t>(new_point) > digits.size()) digits.resize(static_cast<std::size_t>(new_point), '0');
    return digits.substr(0, static_cast<std::size_t>(new_point)) + "." + digits.substr(static_cast<std::size_t>(new_point));
}

// Where the first `kept` characters that are not blanks end in the text.
std::size_t EndOfKept(std::string_view text, std::size_t kept) {
    std::size_t at = 0;
    for (; at < text.size() && kept > 0; ++at) {
        if (text[at] != ' ' && text[at] != '\t' && text[at] != '\n') --kept;
    }
    return at;
}

}  // namespace

LeadingNumberRead ReadLeadingNumber(std::string_view text, int power_of_ten) {
    const std::string compact = WithoutBlanks(text);
    NumberRun run;
    if (!ReadRun(compact, run)) return {};
    const char *run_end = run.exponent.empty() ? run.mantissa.data() + run.mantissa.size()
                                               : run.exponent.data() + run.exponent.size();
    LeadingNumberRead read;
    read.found = true;
    read.end = EndOfKept(text, static_cast<std::size_t>(run_end - compact.data()));

    // The number without its sign, in the form that std::from_chars reads.
    const std::string moved = power_of_ten == 0 ? std::string(run.mantissa) : MovePoint(run.mantissa, power_of_ten);
    const std::string number = moved + std::string(run.exponent);
    run.mantissa = std::string_view(moved);
    double magnitude = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    if (run.mantissa.find_first_not_of("0.") == std::string_view::npos) {
        magnitude = 0;  // a zero, whatever its exponent
    } else if (error == std::errc::result_out_of_range) {
        read.fit = TooLarge(run) ? NumberFit::kTooLarge : NumberFit::kTooSmall;
        magnitude = read.fit == NumberFit::kTooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (!std::isfinite(magnitude)) {
        read.fit = NumberFit::kTooLarge;
    } else if (magnitude < std::numeric_limits<double>::min()) {
        read.fit = NumberFit::kTooSmall;  // 0 or a subnormal double: digits lost
    }
    read.value = run.negative ? -magnitude : magnitude;
    return read;
}

std::string NumberFitText(NumberFit fit, std::string_view unit) {
    switch (fit) {
    case NumberFit::kHeld:
        break;
    case NumberFit::kTooLarge:
        return "too large to be held";
    case NumberFit::kTooSmall:
        return "not 0 but too close to 0 to be held (below 2.3E-308 " + std::string(unit) + ")";
    }
    return {};
}

double LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).value; }

std::string NumberText(double x, int significant_digits) {
    if (std::isnan(x)) return " NaN";
    const std::string sign = std::signbit(x) && x != 0 ? "-" : " ";
    if (std::isinf(x)) return sign + "Infinity";
    if (x == 0) return " 0";

    // d.ddddddddddddddE±xx: the significant digits, rounded, and the power of ten of the first.
    char scientific[32];
    const auto written =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(x), std::chars_format::scientific,
                      std::clamp(significant_digits, 1, 15) - 1);
    const std::string_view form(scientific, static_cast<std::size_t>(written.ptr - scientific));
    const std::size_t e = form.find('e');
    std::string digits = std::string(1, form[0]) + std::string(e > 1 ? form.substr(2, e - 2) : "");
    int power = 0;
    std::from_chars(form.data() + e + (form[e + 1] == '+' ? 2 : 1), form.data() + form.size(), power);
    digits.erase(digits.find_last_not_of('0') + 1);

    if (power >= -4 && power < 15) {
        if (power < 0) return sign + "." + std::string(static_cast<std::size_t>(-power - 1), '0') + digits;
        const std::size_t whole = static_cast<std::size_t>(power) + 1;
        if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
        return sign + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    std::string exponent = std::to_string(std::abs(power));
    if (exponent.size() < 2) exponent.insert(0, "0");
    const std::string fraction = digits.size() > 1 ? "." + digits.substr(1) : "";
    return sign + digits.substr(0, 1) + fraction + "E" + (power < 0 ? "-" : "+") + exponent;
}

std::optional<double> ReadPreset(std::string_view text) {
    const LeadingNumberRead number = ReadLeadingNumber(text);
    if (number.fit != NumberFit::kHeld) return std::nullopt;
    return number.value;
}

}  // namespace control
