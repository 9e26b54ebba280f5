#include "ddsctl/angle_text.h"

#include <cmath>

#include "controller/frequency_text.h"
#include "controller/number_text.h"
#include "controller/typed_text.h"

namespace ddsctl {

namespace {

constexpr double kDegreesInARadian = 180 / 3.14159265358979323846;

}  // namespace

AngleReading ReadAngle(std::string_view text) {
    const control::LeadingNumberRead number = control::ReadLeadingNumber(text);
    const std::string_view trimmed = control::Trimmed(text);
    if (!number.found) return {0, control::Quoted(trimmed) + " is not an angle: a number is needed, then optionally deg or rad."};
    const std::string_view unit = control::Trimmed(text.substr(number.end));
    const bool radians = control::SameLetters(unit, "rad");
    if (!unit.empty() && !radians && !control::SameLetters(unit, "deg")) {
        return {0, control::Quoted(trimmed) + " is not an angle: " + control::Quoted(unit) + " is not a unit (deg or rad)."};
    }
    if (number.fit != control::NumberFit::kHeld) {
        return {0, control::Quoted(trimmed) + " is not an angle: its number is " +
                       control::NumberFitText(number.fit, radians ? "rad" : "degrees") + "."};
    }
    const double degrees = radians ? number.value * kDegreesInARadian : number.value;
    if (!std::isfinite(degrees)) return {0, control::Quoted(trimmed) + " is not an angle: in degrees it is too large to be held."};
    return {degrees, {}};
}

std::string AngleText(double degrees) { return control::PlainNumberText(degrees) + " degrees"; }

}  // namespace ddsctl
