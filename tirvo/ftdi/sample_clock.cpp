#include "tirvo/ftdi/sample_clock.h"

#include <cmath>

namespace tirvo {

namespace {

// The numbers the accounts at hand give, 16 and 4: a figure near one of them is taken for it. A
// busy host's timing of a 16 can come out several per cent long and read as 15, whose rate would
// make every sample a fifteenth too short.
struct Reported {
    int samples_per_baud;
    double lowest, highest;  // the figures taken for it
};
constexpr Reported kReported[] = {{16, 12.0, 17.0}, {4, 3.0, 4.5}};

}  // namespace

int SamplesPerBaud(double measured_seconds, double baud) {
    const double measured = 1.0 / (measured_seconds * baud);
    for (const Reported &reported : kReported) {
        if (measured >= reported.lowest && measured <= reported.highest) return reported.samples_per_baud;
    }
    const double whole = std::ceil(measured - 0.25);
    return whole < 1 ? 1 : static_cast<int>(whole);
}

double WantedBaud(int samples_per_baud) { return 1.0 / (samples_per_baud * kWantedSampleSeconds); }

}  // namespace tirvo
