// From a timing of the chip's samples, the opening picks the rate for samples of 0.1 ms: whatever
// number of samples a bit time the chip plays, and with the timing a few per cent off either way,
// a sample at the rate chosen is never shorter than 0.1 ms, and only a little longer.
#include <gtest/gtest.h>

#include "tirvo/ftdi/sample_clock.h"

namespace {

using tirvo::SampleSeconds;
using tirvo::SamplesPerBaud;
using tirvo::WantedBaud;

TEST(SampleClockChoice, TheRateChosenGivesSamplesNeverShorterThanThePause) {
    constexpr double kMeasuringBaud = 625;
    // A timing comes out long by the USB frame its answer waits for and a busy host's late look
    // at the last write's return, short by a late look at the first's.
    struct Case {
        int chip_samples_per_baud;
        double timing_error;  // measured / true - 1
    };
    const Case cases[] = {{16, 0.0}, {16, 0.045}, {16, -0.03}, {4, 0.0}, {4, 0.06}, {4, -0.05}, {8, 0.02}, {1, 0.1}};
    for (const Case &c : cases) {
        const double measured = SampleSeconds(c.chip_samples_per_baud, kMeasuringBaud) * (1 + c.timing_error);
        const double baud = WantedBaud(SamplesPerBaud(measured, kMeasuringBaud));
        const double sample = SampleSeconds(c.chip_samples_per_baud, baud);
        EXPECT_GE(sample, 100e-6 * (1 - 1e-9)) << c.chip_samples_per_baud << " samples, timing off by " << c.timing_error;
        EXPECT_LE(sample, 100e-6 * 1.07) << c.chip_samples_per_baud << " samples, timing off by " << c.timing_error;
    }
}

TEST(SampleClockChoice, AnExactTimingGivesTheChipsOwnNumber) {
    EXPECT_EQ(SamplesPerBaud(100e-6, 625), 16);
    EXPECT_EQ(SamplesPerBaud(400e-6, 625), 4);
    EXPECT_DOUBLE_EQ(WantedBaud(16), 625);
    EXPECT_DOUBLE_EQ(WantedBaud(4), 2500);
}

}  // namespace
