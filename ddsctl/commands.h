// The commands of ddsctl, each on the generator it opens (but calibrate, which opens none), and
// what each prints; the exit statuses.
#pragma once

#include <string>

#include "ddsctl/command_line.h"
#include "instrument/generator.h"

namespace ddsctl {

// Exit statuses; a termination signal gives 128 + its number (130 for SIGINT, 143 for SIGTERM).
constexpr int kDone = 0;
constexpr int kPortFailed = 1;  // the port cannot be opened, or stopped working
constexpr int kRefused = 2;

// Opens the port, does what the invocation asks, closes the port; gives the exit status.
// `serve` listens first and opens the port once it can.
// Progress goes to standard output, updating one line when `terminal`; `run` reads its commands
// from `input`, and answers a line whose words could not go out with the generator's failure.
int Perform(instrument::Generator &generator, const Invocation &invocation, bool terminal, int input);

// "the synthesizer makes 1234.499994 kHz (tuning word 106044742)", on the module's clock.
std::string MadeText(double kilohertz, double clock_khz = control::kNominalClockKhz);

// `calibrate SET MEASURED`: prints the clock as a DDS_CLOCK= line; opens no port.
int CalibrateCommand(const Invocation &invocation);

}  // namespace ddsctl
