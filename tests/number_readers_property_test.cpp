// Every number reader of the program against exact decimal arithmetic, over random texts of up
// to 1000 digits with signs, points, exponents and units (decimal_texts.h), a few thousand each
// from a fixed seed: a value a reader takes is the text's value to a double's precision and in
// the reader's range; a text it refuses has no such value. The texts' values are worked out by
// exact_decimal.h, never by the reader under test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ddsctl/command_line.h"
#include "tests/support/decimal_texts.h"
#include "ddsctl/duration_text.h"
#include "tests/support/exact_decimal.h"
#include "controller/frequency_text.h"
#include "controller/module_clock.h"
#include "scpi/parameter.h"
#include "controller/frequency_range.h"
#include "ddsctl/run_instruction.h"

namespace {

using exactdecimal::Decimal;
using exactdecimal::ExactValue;
using exactdecimal::NearestDouble;
using exactdecimal::WithinHalfUlp;

constexpr int kCases = 4000;

// What the reader should give for a text, worked out exactly: nothing when it must refuse.
struct Expected {
    std::optional<Decimal> decimal;  // the value, when the text is a number in the reader's form
    bool taken = false;              // the value is held by a double and lies in the range
};

// The number with the unit's power of ten, judged by `in_range` on the double nearest it (a
// reader holds no more than that double, so at an edge the double decides).
template <typename InRange>
Expected Judge(const std::string &number, long power_of_ten, InRange in_range) {
    Expected expected;
    expected.decimal = exactdecimal::Read(number, power_of_ten);
    if (!expected.decimal || !exactdecimal::HeldByDouble(*expected.decimal)) return expected;
    expected.taken = in_range(ExactValue(NearestDouble(*expected.decimal)));
    return expected;
}

// Checks one reading: taken when and only when expected, and then the text's value.
void Check(const std::string &text, const Expected &expected, std::optional<double> read) {
    SCOPED_TRACE("text: \"" + text + "\"");
    if (!read) {
        EXPECT_FALSE(expected.taken) << "refused, though its value is in range";
        return;
    }
    ASSERT_TRUE(expected.taken) << "taken as " << *read << ", though it has no value in range";
    EXPECT_TRUE(WithinHalfUlp(*read, expected.decimal->value)) << "taken as " << *read;
}

// The frequency units and their powers of ten to kHz, written as a person may; words that are
// not units, with a power that does not matter.
struct Unit {
    std::string text;
    std::optional<long> power;
};
const std::vector<Unit> kFrequencyUnits = {
    {"", 0},    {"kHz", 0},   {" kHz", 0},  {"KHZ", 0}, {"Hz", -3}, {" hz", -3},  {"MHz", 3}, {"  MHz ", 3},
    {"GHz", {}}, {"k", {}},    {"e", {}},     {"x1", {}}, {"-", {}},  {"kHz1", {}}, {"%", {}},
};

const mpq_class kZero(0);

// The range of a frequency on the module's clock: from 0 up to, not including, half the clock.
auto FrequencyRange(double clock_khz) {
    const mpq_class limit = ExactValue(clock_khz) / 2;
    return [limit](const mpq_class &value) { return exactdecimal::InRange(value, kZero, limit); };
}

template <typename Reader>
void CheckFrequencies(std::uint32_t seed, double clock_khz, Reader read) {
    testsupport::DecimalTexts texts(seed, {"25000", "25", "25000000", "24999.6", "0.00001", "1e-5"});
    std::mt19937 pick(seed);
    for (int k = 0; k < kCases; ++k) {
        const std::string number = texts.Number();
        const Unit &unit = kFrequencyUnits[std::uniform_int_distribution<std::size_t>(0, kFrequencyUnits.size() - 1)(pick)];
        Expected expected;
        if (unit.power) expected = Judge(number, *unit.power, FrequencyRange(clock_khz));
        read(number, unit.text, expected);
    }
}

TEST(NumberReaders, AFrequencyIsTheTextsValueInRangeOrRefused) {
    for (const double clock : {control::kNominalClockKhz, 49999.2}) {
        CheckFrequencies(1, clock, [clock](const std::string &number, const std::string &unit, const Expected &expected) {
            const control::FrequencyReading reading = control::ReadFrequency(number + unit, clock);
            Check(number + unit, expected, reading.ok() ? std::optional(reading.kilohertz) : std::nullopt);
        });
    }
}

TEST(NumberReaders, ASizeInKilohertzIsTheTextsValueWhateverItsSignOrRefused) {
    testsupport::DecimalTexts texts(2, {"25000", "1e-3"});
    std::mt19937 pick(2);
    for (int k = 0; k < kCases; ++k) {
        const std::string number = texts.Number();
        const Unit &unit = kFrequencyUnits[std::uniform_int_distribution<std::size_t>(0, kFrequencyUnits.size() - 1)(pick)];
        Expected expected;
        if (unit.power) expected = Judge(number, *unit.power, [](const mpq_class &) { return true; });
        const control::FrequencyReading reading = control::ReadKilohertz(number + unit.text);
        Check(number + unit.text, expected, reading.ok() ? std::optional(reading.kilohertz) : std::nullopt);
    }
}

// ddsctl's arguments and run's lines: the unit joined to the number or as a word of its own.
TEST(NumberReaders, DdsctlsSetAndRunsSetTakeTheTextsValueInRangeOrRefuse) {
    testsupport::DecimalTexts texts(3, {"25000", "25", "25000000"});
    std::mt19937 pick(3);
    for (int k = 0; k < kCases; ++k) {
        const std::string number = texts.Number();
        const Unit &unit = kFrequencyUnits[std::uniform_int_distribution<std::size_t>(0, kFrequencyUnits.size() - 1)(pick)];
        Expected expected;
        if (unit.power) expected = Judge(number, *unit.power, FrequencyRange(control::kNominalClockKhz));
        std::string word = unit.text;
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        std::vector<std::string> arguments = {"set", number};
        if (!word.empty()) arguments.push_back(word);
        if (!word.empty() && unit.text.front() != ' ') arguments = {"set", number + word};
        const auto invocation = ddsctl::ReadCommandLine(arguments);
        const auto *taken = std::get_if<ddsctl::Invocation>(&invocation);
        Check(number + unit.text, expected, taken ? std::optional(taken->frequency_khz) : std::nullopt);

        const ddsctl::RunInstruction line = ddsctl::ReadInstruction("set " + number + unit.text);
        const auto *set = std::get_if<ddsctl::SetInstruction>(&line);
        Check("set " + number + unit.text, expected, set ? std::optional(set->frequency_khz) : std::nullopt);
    }
}

// The window's preset: the number at the start of the text, blanks anywhere ignored, whatever
// follows it; 0 for a text without one. The range is the port session's (port_session_test).
TEST(NumberReaders, APresetIsItsLeadingNumberHeldByADoubleOrRefused) {
    testsupport::DecimalTexts texts(4, {"25000", "24999.6", "1e-300"});
    std::mt19937 pick(4);
    const std::vector<std::string> after = {"", "kHz", " Hz", ",5", "x", "%", " abc", "\t", "k1.5"};
    for (int k = 0; k < kCases; ++k) {
        std::string text = texts.Number();
        for (int blanks = std::uniform_int_distribution<int>(0, 3)(pick); blanks > 0; --blanks) {
            text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(pick), 1, " \t\n"[pick() % 3]);
        }
        text += after[pick() % after.size()];
        std::string compact;
        for (const char c : text) {
            if (c != ' ' && c != '\t' && c != '\n') compact += c;
        }
        const std::size_t length = exactdecimal::LeadingDecimalLength(compact);
        const Expected expected = Judge(length == 0 ? "0" : compact.substr(0, length), 0, [](const mpq_class &) { return true; });
        Check(text, expected, control::ReadPreset(text));
    }
}

// --clock and DDS_CLOCK: a frequency from 1 MHz to 100 MHz, or an offset of at most 1000 ppm.
TEST(NumberReaders, AClockIsTheTextsValueInRangeOrRefused) {
    testsupport::DecimalTexts texts(5, {"1000", "100000", "1", "100", "1e6", "1e8", "1000", "1e-3"});
    std::mt19937 pick(5);
    const mpq_class lowest(1000), highest(100000), largest_offset(1000);
    std::vector<Unit> units = kFrequencyUnits;
    units.push_back({"ppm", {}});
    units.push_back({" PPM", {}});
    for (int k = 0; k < kCases; ++k) {
        const std::string number = texts.Number();
        const Unit &unit = units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(pick)];
        const std::string text = number + unit.text;
        const control::ClockReading reading = control::ReadModuleClock(text);
        const std::optional<double> read = reading.ok() ? std::optional(reading.kilohertz) : std::nullopt;
        if (unit.text.find_first_of("pP") == std::string::npos) {
            Expected expected;
            if (unit.power) {
                expected = Judge(number, *unit.power, [&](const mpq_class &value) {
                    return exactdecimal::InClosedRange(value, lowest, highest);
                });
            }
            Check(text, expected, read);
            continue;
        }
        // An offset: the clock is 50 MHz times (1 + offset / 10^6), worked out in doubles, so
        // within two steps of the double of the exact clock.
        const Expected offset = Judge(number, 0, [&](const mpq_class &value) {
            return exactdecimal::InClosedRange(value, -largest_offset, largest_offset);
        });
        SCOPED_TRACE("text: \"" + text + "\"");
        ASSERT_EQ(read.has_value(), offset.taken);
        if (!read) continue;
        const mpq_class exact = 50000 * (1 + offset.decimal->value / 1000000);
        const double step = std::nextafter(*read, INFINITY) - *read;
        EXPECT_LE(abs(ExactValue(*read) - exact), 2 * ExactValue(step)) << *read;
    }
}

// A dwell or a wait: 0 or more, in s, ms or us.
TEST(NumberReaders, ATimeIsTheTextsValueOrRefused) {
    testsupport::DecimalTexts texts(6, {"0", "1e-6", "1e300"});
    std::mt19937 pick(6);
    const std::vector<Unit> units = {{"", 0},    {"s", 0},  {" s", 0},    {"ms", -3},  {" MS", -3},
                                     {"us", -6}, {"Us", -6}, {"min", {}}, {"sec", {}}, {"e", {}}};
    for (int k = 0; k < kCases; ++k) {
        const std::string number = texts.Number();
        const Unit &unit = units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(pick)];
        Expected expected;
        if (unit.power) expected = Judge(number, *unit.power, [](const mpq_class &value) { return value >= 0; });
        const ddsctl::DurationReading reading = ddsctl::ReadDuration(number + unit.text);
        Check(number + unit.text, expected, reading.ok() ? std::optional(reading.seconds) : std::nullopt);
    }
}

// A SCPI client's numbers: the parameter reader takes any finite value a double holds, whatever its
// size (the command that takes it judges the range), with a suffix in any letter case, joined or
// after blanks; a text with another suffix, or whose value no double holds, is refused.
TEST(NumberReaders, AScpiNumberIsTheTextsValueOrRefused) {
    struct Case {
        const scpi::Units *units;
        std::vector<Unit> suffixes;
    };
    const std::vector<Case> cases = {
        {&scpi::kKilohertz,
         {{"", -3}, {"HZ", -3}, {"hz", -3}, {" KHZ", 0}, {"kHz", 0}, {"MHZ", 3}, {" mahz", 3}, {"GHZ", 6},
          {"MS", {}}, {"K", {}}, {"HZ1", {}}, {"%", {}}, {"E", {}}}},
        {&scpi::kSeconds,
         {{"", 0}, {"S", 0}, {" ms", -3}, {"US", -6}, {"ns", -9}, {"KS", 3}, {"HZ", {}}, {"MIN", {}}}},
    };
    std::uint32_t seed = 7;
    for (const Case &each : cases) {
        testsupport::DecimalTexts texts(seed, {"1e-3", "25000", "1e300", "1e-300"});
        std::mt19937 pick(seed++);
        for (int k = 0; k < kCases; ++k) {
            const std::string number = texts.Number();
            const Unit &unit =
                each.suffixes[std::uniform_int_distribution<std::size_t>(0, each.suffixes.size() - 1)(pick)];
            Expected expected;
            if (unit.power) expected = Judge(number, *unit.power, [](const mpq_class &) { return true; });
            const std::variant<double, scpi::Error> read = scpi::ReadNumber(number + unit.text, *each.units);
            const double *value = std::get_if<double>(&read);
            Check(number + unit.text, expected, value ? std::optional(*value) : std::nullopt);
        }
    }
}

}  // namespace
