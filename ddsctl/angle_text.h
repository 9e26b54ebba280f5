// An angle as a person types it on a command line: a number, then optionally deg or rad in any
// letter case, with or without a blank in between; without a unit it is in degrees. Any angle a
// double holds is taken: the phase wraps it modulo 360 degrees.
#pragma once

#include <string>
#include <string_view>

namespace ddsctl {

// Degrees, or when `refusal` is not empty the sentence that says why the text is not an angle.
struct AngleReading {
    double degrees = 0;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

AngleReading ReadAngle(std::string_view text);

// "90 degrees", "359.912109375 degrees".
std::string AngleText(double degrees);

}  // namespace ddsctl
