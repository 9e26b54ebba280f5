// The sample clock of a chip in asynchronous bit-bang mode, which the opening measures: the chip
// plays a whole number of samples in the time of one bit at the rate it is set to, and the
// accounts at hand disagree on how many (16 or 4). The opening times a run of samples at a known
// rate, takes the whole number the timing shows, and sets the rate whose samples last the pause
// between two line changes of a word, or a little longer, never shorter.
#pragma once

namespace tirvo {

// The pause of a word's line changes, which one sample stands for.
constexpr double kWantedSampleSeconds = 100e-6;

// The whole number of samples a bit time that a sample of `measured_seconds` at `baud` shows.
// A timing can only come out long (the USB frame the answer waits for, a late wake-up), which
// makes the figure short: it is rounded up from a quarter below a whole number. A figure too
// high by a little gives the next number and samples that are longer, never shorter.
int SamplesPerBaud(double measured_seconds, double baud);

// The highest rate whose samples last at least kWantedSampleSeconds.
double WantedBaud(int samples_per_baud);

inline double SampleSeconds(int samples_per_baud, double baud) { return 1.0 / (samples_per_baud * baud); }

}  // namespace tirvo
