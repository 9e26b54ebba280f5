// A frequency as a person types it on a command line: a number read as a preset is read, then
// optionally a unit, Hz, kHz or MHz in any letter case, with or without a blank in between.
// Without a unit the number is in kHz.
#pragma once

#include <string>
#include <string_view>

#include "controller/module_clock.h"
#include "controller/number_text.h"

namespace control {

// Either a frequency in kHz or, when `refusal` is not empty, the sentence that says why the text
// is not one.
// `fit` tells a number refused because a double cannot hold it (number_text.h).
struct FrequencyReading {
    double kilohertz = 0;
    std::string refusal;
    NumberFit fit = NumberFit::kHeld;
    bool ok() const { return refusal.empty(); }
};

// Whether the text is one of the units alone, as a separate word after a number may be.
bool IsFrequencyUnit(std::string_view text);

// The number and its unit, in kHz, whatever its sign and size (a sweep's step is a size), but
// for a number that a double cannot hold in kHz.
FrequencyReading ReadKilohertz(std::string_view text);

// The same, refused too when outside the range from 0 up to, not including, half the module's
// clock, 25000 kHz for the nominal one: a number too large for a double is so refused as well.
// The refusal of a number given without a unit says that it was read as kHz.
FrequencyReading ReadFrequency(std::string_view text, double clock_khz = kNominalClockKhz);

// A number for messages and answers, written as the display writes it but without its leading
// blank and with a zero before a point: "1234.5", "0.5", "-0.25".
std::string PlainNumberText(double number);

// A frequency in kHz so written, with its unit: "1234.5 kHz".
std::string FrequencyText(double kilohertz);

}  // namespace control
