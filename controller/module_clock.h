// The module's master clock. Its crystal is never exactly the 50 MHz the module is made for, so
// the user may give the clock the module really has, as a frequency ("49999.2kHz", "49.9992 MHz")
// or as an offset from 50 MHz in parts per million ("-16ppm"), in the setting DDS_CLOCK or on a
// command line. The tuning word, the frequency limit and the frequency the chip makes all follow it.
#pragma once

#include <string>
#include <string_view>

#include "synth/tuning_word.h"

namespace control {

inline constexpr double kNominalClockKhz = synth::kMasterClockKhz;
inline constexpr const char *kClockSetting = "DDS_CLOCK";

// A clock, as a frequency it lies from 1 MHz to 100 MHz, as an offset at most 1000 ppm either way.
inline constexpr double kLowestClockKhz = 1000;
inline constexpr double kHighestClockKhz = 100000;
inline constexpr double kLargestOffsetPpm = 1000;

// Either the clock in kHz or, when `refusal` is not empty, the sentence that says why the text is
// not a clock the module can have.
struct ClockReading {
    double kilohertz = kNominalClockKhz;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// A number and its unit: Hz, kHz or MHz (without a unit, kHz), or ppm for an offset from 50 MHz;
// any letter case, joined or apart.
ClockReading ReadModuleClock(std::string_view text);

// Why a clock is refused for its value: "the module's clock must be from 1 MHz to 100 MHz, or an
// offset from 50 MHz of at most 1000 ppm either way."
std::string ClockRangeSentence();

// DDS_CLOCK as `environment_value` gives it (nullptr or "" when it is not set: the nominal clock).
// A refusal names the setting.
ClockReading ClockFromSetting(const char *environment_value);

// The clock as DDS_CLOCK takes it, in kHz to the thousandth of a hertz: "49999.2kHz".
std::string ClockSettingText(double clock_khz);

// The clock that makes `measured` with the tuning word that, on a clock taken to be
// `assumed_clock`, makes `made` (the frequency asked for, to the tuning word's step): the output
// is the tuning word times the clock, so the real clock is assumed x measured / made.
// Frequencies in any one unit.
double CalibratedClockKhz(double assumed_clock_khz, double made, double measured);

}  // namespace control
