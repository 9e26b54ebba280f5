#include "controller/frequency_range.h"

#include "controller/frequency_text.h"

namespace control {

std::string RangeRefusal(double clock_khz) {
    return "The frequency must be from 0 kHz up to, but not including, " + FrequencyText(FrequencyLimitKhz(clock_khz)) +
           ".";
}

}  // namespace control
