#include "tests/support/decimal_texts.h"

#include <algorithm>

namespace testsupport {

namespace {

// The ends of the doubles' range: the largest, the smallest normal one and the smallest of all,
// each to 17 digits and more.
const std::vector<std::string> kDoubleEdges = {
    "1.7976931348623157e308", "1.797693134862315807937289714053e308", "2.2250738585072014e-308",
    "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062328e-324", "1", "0",
};

}  // namespace

DecimalTexts::DecimalTexts(std::uint32_t seed, std::vector<std::string> edges)
    : random_(seed), edges_(std::move(edges)) {
    edges_.insert(edges_.end(), kDoubleEdges.begin(), kDoubleEdges.end());
}

bool DecimalTexts::Chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

std::string DecimalTexts::OneOf(const std::vector<std::string> &choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_)];
}

std::string DecimalTexts::Digits(std::size_t count) {
    std::string digits(count, '0');
    for (char &digit : digits) digit = static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random_));
    return digits;
}

// Mostly short, often up to 30 digits, now and then up to 1000.
std::size_t DecimalTexts::Length() {
    const double kind = std::uniform_real_distribution<double>(0, 1)(random_);
    if (kind < 0.45) return std::uniform_int_distribution<std::size_t>(1, 6)(random_);
    if (kind < 0.8) return std::uniform_int_distribution<std::size_t>(1, 30)(random_);
    return std::uniform_int_distribution<std::size_t>(1, 1000)(random_);
}

std::string DecimalTexts::Written(std::string digits, long power) {
    // Zeros in front change nothing; a point anywhere, with the exponent that keeps the value.
    if (Chance(0.15)) digits.insert(0, std::uniform_int_distribution<std::size_t>(1, 5)(random_), '0');
    const std::size_t point = std::uniform_int_distribution<std::size_t>(0, digits.size())(random_);
    const long exponent = power + static_cast<long>(digits.size() - point);
    const bool with_exponent = exponent != 0 || Chance(0.2);
    // Without an exponent, the point goes where the value needs it, padded with zeros.
    if (!with_exponent || (Chance(0.3) && exponent > -400 && exponent < 400)) {
        std::string whole = digits;
        long at = static_cast<long>(digits.size()) + power;  // the point's place in `whole`
        if (at < 0) {
            whole.insert(0, static_cast<std::size_t>(-at), '0');
            at = 0;
        }
        if (at > static_cast<long>(whole.size())) whole.append(static_cast<std::size_t>(at) - whole.size(), '0');
        std::string text = whole.substr(0, static_cast<std::size_t>(at));
        const std::string fraction = whole.substr(static_cast<std::size_t>(at));
        if (!fraction.empty() || Chance(0.1)) text += "." + fraction;
        return text;
    }
    std::string text = digits.substr(0, point);
    if (point < digits.size() || Chance(0.1)) text += "." + digits.substr(point);
    if (text == ".") text = "0.";
    std::string exponent_text = std::to_string(std::labs(exponent));
    if (Chance(0.1)) exponent_text.insert(0, std::uniform_int_distribution<std::size_t>(1, 900)(random_), '0');
    const char *sign = exponent < 0 ? "-" : (Chance(0.3) ? "+" : "");
    return text + (Chance(0.5) ? "e" : "E") + sign + exponent_text;
}

std::string DecimalTexts::Number() {
    const std::string sign = OneOf({"", "", "", "", "-", "+"});
    const double kind = std::uniform_real_distribution<double>(0, 1)(random_);
    if (kind < 0.05) {
        return sign + OneOf({"", ".", "e5", "1e", "1e+", "1E-", "1..2", "+-3", "-.", "1.2.3", ".e1", "0x10",
                             "1,5", "inf", "nan", "infinity", "1e5.5"});
    }
    if (kind < 0.55) {
        // Near an edge: its first digits, then a tail that keeps it just below, on, or just above.
        const std::string edge = OneOf(edges_);
        const std::size_t e = edge.find_first_of("eE");
        std::string mantissa = edge.substr(0, e);
        long power = e == std::string::npos ? 0 : std::stol(edge.substr(e + 1));
        const std::size_t point = mantissa.find('.');
        if (point != std::string::npos) {
            power -= static_cast<long>(mantissa.size() - point - 1);
            mantissa.erase(point, 1);
        }
        const std::size_t kept = std::uniform_int_distribution<std::size_t>(1, mantissa.size())(random_);
        power += static_cast<long>(mantissa.size() - kept);
        std::string digits = mantissa.substr(0, kept);
        const std::size_t tail = Length();
        const std::string shape = OneOf({"nines", "zeros", "zeros1", "random", "none", "5"});
        if (shape == "nines") digits += std::string(tail, '9');
        if (shape == "zeros") digits += std::string(tail, '0');
        if (shape == "zeros1") digits += std::string(tail, '0') + "1";
        if (shape == "random") digits += Digits(tail);
        if (shape == "5") digits += "5";
        power -= static_cast<long>(digits.size() - kept);
        // Now and then one step of the last kept digit down, for the other side of the edge.
        if (Chance(0.25)) {
            std::size_t at = kept;
            while (at > 0 && digits[at - 1] == '0') digits[--at - 0] = '9';
            if (at > 0) --digits[at - 1];
        }
        return sign + Written(digits, power);
    }
    const std::string digits = Digits(Length());
    long power = 0;
    if (Chance(0.5)) power = std::uniform_int_distribution<long>(-340, 340)(random_);
    if (Chance(0.05)) power = std::uniform_int_distribution<long>(-2000000, 2000000)(random_);
    return sign + Written(digits, power);
}

}  // namespace testsupport
