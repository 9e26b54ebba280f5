#include "tirvo/ftdi/sample_clock.h"

#include <cmath>

namespace tirvo {

int SamplesPerBaud(double measured_seconds, double baud) {
    const double measured = 1.0 / (measured_seconds * baud);
    const double whole = std::ceil(measured - 0.25);
    return whole < 1 ? 1 : static_cast<int>(whole);
}

double WantedBaud(int samples_per_baud) { return 1.0 / (samples_per_baud * kWantedSampleSeconds); }

}  // namespace tirvo
