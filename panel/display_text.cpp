#include "panel/display_text.h"

#include "controller/number_text.h"

namespace panel {

std::string DisplayText(double kilohertz) {
    constexpr const char *kUnit = " kHz";
    std::string text;
    for (int digits = 15; digits >= 1; --digits) {
        text = control::NumberText(kilohertz, digits) + kUnit;
        if (text.size() <= kDisplayLength) break;
    }
    return text;
}

}  // namespace panel
