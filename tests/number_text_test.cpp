// Reading numbers from text and writing them to text, in the C locale and in a locale whose
// decimal point is a comma: "." is the decimal point either way.
#include <gtest/gtest.h>

#include <clocale>
#include <iomanip>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "controller/number_text.h"
#include "tests/support/comma_locale.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Locale { C, Comma };

// The comma locale is made in the build tree (LOCPATH) or found on the system.
constexpr const char *kCommaLocale = "de_DE.UTF-8";

std::string LocaleName(Locale locale) { return locale == Locale::C ? "CLocale" : "CommaLocale"; }

void PrintTo(Locale locale, std::ostream *out) { *out << LocaleName(locale); }

// Runs each case in the locale it names; skips, saying why, when the comma locale cannot be had.
template <typename Case>
class InLocale : public ::testing::TestWithParam<std::tuple<Locale, Case>> {
protected:
    void SetUp() override {
        if (std::get<0>(this->GetParam()) == Locale::C) return;
        try {
            std::locale::global(std::locale(kCommaLocale));
        } catch (const std::runtime_error &) {
            GTEST_SKIP() << testsupport::CommaLocaleMissing();
        }
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale's decimal point is not a comma";
    }
    void TearDown() override { std::locale::global(std::locale::classic()); }
    const Case &TestCase() const { return std::get<1>(this->GetParam()); }
};

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Locale, Case>> &info) {
    return LocaleName(std::get<0>(info.param)) + "_" + std::to_string(info.index);
}

const auto kLocales = ::testing::Values(Locale::C, Locale::Comma);

struct ReadCase {
    std::string text;
    double number;
};

void PrintTo(const ReadCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }

const std::string kZeros400(400, '0');

const ReadCase kReadCases[] = {
    // The plain readings of a preset.
    {"100.000", 100},
    {"200.000", 200},
    {"12.5kHz", 12.5},
    {".5", 0.5},
    {"5.", 5},
    {"-5", -5},
    {"+7.25", 7.25},
    {"1e3", 1000},
    {"2.5E-3", 0.0025},
    {"1e+2", 100},
    {"24999.99999", 24999.99999},
    {"100.0005", 100.0005},
    // Where reading stops.
    {"100,5", 100},
    {"1.2.3", 1.2},
    {"1e", 1},
    {"1e+", 1},
    {"1e3.5", 1000},
    {"7-3", 7},
    {"&H10", 0},
    {"1D3", 1},
    // Blanks, tabs and line feeds count for nothing wherever they stand.
    {" 1 000", 1000},
    {"\t1\n2 . 5 e 1", 125},
    {"- 5", -5},
    // No digit to read.
    {"", 0},
    {"abc", 0},
    {"kHz", 0},
    {".", 0},
    {"-", 0},
    {"-.e5", 0},
    {"   ", 0},
    // The nearest double, also beyond what a double holds.
    {"0.1", 0.1},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"4.9e-324", std::numeric_limits<double>::denorm_min()},
    {"1e400", kInfinity},
    {"-1e400", -kInfinity},
    {"1e99999999999999999999", kInfinity},
    {"1e-400", 0},
    {"1e-99999999999999999999", 0},
    {"0.00000000000000000001e-390", 0},
    {"1" + kZeros400, kInfinity},
    {"0." + kZeros400 + "1", 0},
    {"1" + kZeros400 + "e-450", 1e-50},
    {"0." + kZeros400 + "1e500", 1e99},
};

using LeadingNumberTest = InLocale<ReadCase>;

TEST_P(LeadingNumberTest, ReadsTheDecimalNumberAtTheStart) {
    EXPECT_EQ(control::LeadingNumber(TestCase().text), TestCase().number);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest, ::testing::Combine(kLocales, ::testing::ValuesIn(kReadCases)),
                         CaseName<ReadCase>);

struct WriteCase {
    double number;
    const char *text;
};

void PrintTo(const WriteCase &c, std::ostream *out) { *out << std::setprecision(17) << c.number; }

const WriteCase kWriteCases[] = {
    {100, " 100"},
    {0, " 0"},
    {-0.0, " 0"},
    {0.001, " .001"},
    {100.001, " 100.001"},
    {24201.999, " 24201.999"},
    {24202, " 24202"},
    {-5, "-5"},
    {2.0 / 3.0, " .666666666666667"},
    {0.5, " .5"},
    {-0.25, "-.25"},
    {12.5, " 12.5"},
    {100.0005, " 100.0005"},
    // Fifteen significant digits, rounded.
    {24999.99999, " 24999.99999"},
    {123.4567890123456, " 123.456789012346"},
    {0.1 + 0.2, " .3"},
    {1.0 / 7.0, " .142857142857143"},
    {24999.9999999999, " 24999.9999999999"},
    {0.00123456789012345, " .00123456789012345"},
    {-12345.6789012345, "-12345.6789012345"},
    {99999.9999999999999, " 100000"},
    // Plain from 1E-04 up to, not including, 1E+15, after rounding.
    {0.0001, " .0001"},
    {0.000123456789012345, " .000123456789012345"},
    {std::nextafter(0.0001, 0.0), " .0001"},
    {123456789012345, " 123456789012345"},
    {1e14, " 100000000000000"},
    {999999999999999.4, " 999999999999999"},
    // Exponent form outside: one digit before the point, at least two exponent digits.
    {999999999999999.9, " 1E+15"},
    {1e20, " 1E+20"},
    {-2.5e16, "-2.5E+16"},
    {0.000015, " 1.5E-05"},
    {9.99999999999999e-5, " 9.99999999999999E-05"},
    {1e100, " 1E+100"},
    {-1.7976931348623157e308, "-1.79769313486232E+308"},
    {std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-324"},
    // Not finite.
    {kInfinity, " Infinity"},
    {-kInfinity, "-Infinity"},
    {std::nan(""), " NaN"},
};

using NumberTextTest = InLocale<WriteCase>;

TEST_P(NumberTextTest, WritesTheDisplayText) { EXPECT_EQ(control::NumberText(TestCase().number), TestCase().text); }

INSTANTIATE_TEST_SUITE_P(Numbers, NumberTextTest, ::testing::Combine(kLocales, ::testing::ValuesIn(kWriteCases)),
                         CaseName<WriteCase>);

// Fewer significant digits round the value to those, a carry into the next power of ten and a
// change of form included; one digit leaves no point.
struct FewerDigitsCase {
    double number;
    int digits;
    const char *text;
};

TEST(NumberTextDigits, RoundToTheDigitsAsked) {
    const FewerDigitsCase cases[] = {
        {195.312494179234, 14, " 195.31249417923"}, {99999.96, 6, " 100000"}, {1234.5, 1, " 1000"},
        {0.00012345, 2, " .00012"}, {9.96e-5, 2, " .0001"}, {1.25e-20, 1, " 1E-20"}, {1.0 / 3.0, 40, " .333333333333333"},
    };
    for (const FewerDigitsCase &c : cases) EXPECT_EQ(control::NumberText(c.number, c.digits), c.text) << c.number;
}

// Every sum the sliders can give is written plainly, as the exact decimal of its positions.
TEST(NumberTextSliders, WritesEverySliderSumAsItsDecimal) {
    auto expected = [](int whole, int hertz) {
        const int thousandths = whole * 1000 + hertz;
        std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        const std::string kilohertz = thousandths >= 1000 ? std::to_string(thousandths / 1000) : "";
        if (fraction.empty()) return " " + (kilohertz.empty() ? std::string("0") : kilohertz);
        return " " + kilohertz + "." + fraction;
    };
    int mismatches = 0;
    auto check = [&](int whole, int hertz) {
        const double frequency = static_cast<double>(whole) + static_cast<double>(hertz) / 1000;
        if (control::NumberText(frequency) != expected(whole, hertz) && ++mismatches <= 5) {
            ADD_FAILURE() << whole << " + " << hertz << " Hz gives \"" << control::NumberText(frequency) << "\"";
        }
    };
    for (int whole = 0; whole <= 24200; ++whole) {
        for (const int hertz : {0, 1, 10, 999, 1999, 2000}) check(whole, hertz);
    }
    for (const int whole : {0, 1, 100, 24000, 24200}) {
        for (int hertz = 0; hertz <= 2000; ++hertz) check(whole, hertz);
    }
    EXPECT_EQ(mismatches, 0);
}

// What is written reads back as the same number wherever fifteen digits hold it exactly.
TEST(NumberTextRoundTrip, ReadsBackAsTheNumberWritten) {
    for (const double number : {0.001, 24999.99999, 123456789012345.0, 1.5e-5, 1e20, -0.25, 4.25e-300}) {
        EXPECT_EQ(control::LeadingNumber(control::NumberText(number)), number) << control::NumberText(number);
    }
}

}  // namespace

namespace {

// Found by the number fuzzer: at the top of the double range, fifteen digits round up past the
// largest double, so the text written for it reads back as an infinity (a preset that is refused).
TEST(NumberTextRoundTrip, TheLargestDoublesWriteATextBeyondTheRange) {
    const double largest = std::numeric_limits<double>::max();
    EXPECT_EQ(control::NumberText(largest), " 1.79769313486232E+308");
    EXPECT_EQ(control::LeadingNumber(control::NumberText(largest)), std::numeric_limits<double>::infinity());
    EXPECT_EQ(control::LeadingNumber(control::NumberText(-largest)), -std::numeric_limits<double>::infinity());
}

}  // namespace
