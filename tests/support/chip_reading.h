// Words read the way the virtual synthesizer's chip model reads them, for the tests whose
// frequency is known only once the window has it, such as where a dragged thumb comes to rest:
// the chip tells which frequency the words make, without the driver's arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// What is wrong with `words` as the SetFrequency of `kilohertz`; empty where they are five words,
// the last 0x8000, and the first four leave the chip making the highest of its frequency steps
// (50000 / 2^32 kHz) that is not above `kilohertz`.
std::string SetFrequencyFaultOnChip(const std::vector<std::uint16_t> &words, double kilohertz);

}  // namespace testsupport
