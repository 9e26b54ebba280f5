// Reading what the virtual synthesizer tells, line by line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One step of the tuning word, in kHz: how close a told frequency must be to the one asked.
constexpr double kStepKhz = 50000.0 / 4294967296.0;

// The frequency and run state that the last "-> ..." of the lines tells; -1 kHz if none does.
struct Told {
    double kilohertz = -1;
    bool running = false;
};

Told LastTold(const std::vector<std::string> &lines);

// The tuning words the chip told at its output while running, one for each change: a word told
// again by the next line is the same change.
std::vector<std::uint32_t> TuningWordsAtTheOutput(const std::vector<std::string> &lines);

}  // namespace testsupport
