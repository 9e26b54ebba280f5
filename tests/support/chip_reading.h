// Words read the way the virtual synthesizer's chip model reads them, for the tests whose
// frequency is known only once the window has it, such as where a dragged thumb comes to rest:
// the chip tells which frequency the words make, without the driver's arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// What is wrong with `words` as the start-up of `kilohertz` after an opening; empty where they
// are nine words, InitSynthesizer's reset first and its release seventh, that leave the chip
// running, its registers chosen by the select word's bits, at the highest of its frequency steps
// (50000 / 2^32 kHz) that is not above `kilohertz`, with nothing on the way that was not asked for.
std::string StartUpFaultOnChip(const std::vector<std::uint16_t> &words, double kilohertz);

// What is wrong with `words` as a change to `kilohertz` after a start-up; empty where they are
// five words, four that load one frequency register whole and then the select word that puts it
// at the output, which then makes the step of `kilohertz` as above.
std::string ChangeFaultOnChip(const std::vector<std::uint16_t> &words, double kilohertz);

}  // namespace testsupport
