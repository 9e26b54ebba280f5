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
// A figure from 12 to 17 is taken for 16 and one from 3 to 4.5 for 4, the numbers the accounts
// give, so that a busy host's timing, a quarter long, still finds the chip's own. Any other is
// rounded up from a quarter below a whole number: a timing mostly comes out long (the USB frame
// the answer waits for, a late wake-up), which makes the figure short, and a figure too high by
// a little gives the next number and samples that are longer, never shorter.
int SamplesPerBaud(double measured_seconds, double baud);

// The highest rate whose samples last at least kWantedSampleSeconds.
double WantedBaud(int samples_per_baud);

inline double SampleSeconds(int samples_per_baud, double baud) { return 1.0 / (samples_per_baud * baud); }

}  // namespace tirvo
