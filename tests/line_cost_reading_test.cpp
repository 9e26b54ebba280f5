// The line cost of a virtual port, "sim@TIME", against exact decimal arithmetic over random texts
// of up to 1000 digits (decimal_texts.h): a cost taken is the text's value, within a double's
// step (a cost in us is divided once more), and from 0 to 1 s; any other text is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/decimal_texts.h"
#include "tests/support/exact_decimal.h"
#include "tirvo/virtual/line_cost.h"

namespace {

TEST(LineCostReading, ACostIsTheTextsValueUpToOneSecondOrRefused) {
    testsupport::DecimalTexts texts(7, {"1000", "1e6", "0", "1e-3"});
    std::mt19937 pick(7);
    struct Unit {
        std::string text;
        std::optional<long> power;  // to ms
    };
    const std::vector<Unit> units = {{"ms", 0}, {"us", -3}, {"", {}}, {"s", {}}, {"MS", {}}, {" ms", {}}};
    const mpq_class longest(1000);
    for (int k = 0; k < 4000; ++k) {
        const std::string number = texts.Number();
        const Unit &unit = units[std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(pick)];
        const std::string text = number + unit.text;
        SCOPED_TRACE("text: \"" + text + "\"");
        // Written without a sign.
        std::optional<exactdecimal::Decimal> decimal;
        if (unit.power && !number.empty() && number[0] != '+' && number[0] != '-') {
            decimal = exactdecimal::Read(number, *unit.power);
        }
        bool taken = false;
        if (decimal && exactdecimal::HeldByDouble(*decimal)) {
            const mpq_class nearest = exactdecimal::ExactValue(exactdecimal::NearestDouble(*decimal));
            taken = exactdecimal::InClosedRange(nearest, 0, longest);
        }
        const tirvo::LineCostReading reading = tirvo::ReadLineCost(text);
        if (!reading.ok()) {
            EXPECT_FALSE(taken) << "refused: " << reading.refusal;
            continue;
        }
        ASSERT_TRUE(decimal && taken) << "taken as " << reading.milliseconds;
        const double step = std::nextafter(reading.milliseconds, INFINITY) - reading.milliseconds;
        EXPECT_LE(abs(exactdecimal::ExactValue(reading.milliseconds) - decimal->value), exactdecimal::ExactValue(step))
            << reading.milliseconds;
    }
}

}  // namespace
