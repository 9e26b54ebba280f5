// The words that sigrok-cli's SPI decoder reads from a recording of the lines: clock TXD, data
// RTS, chip select DTR active high, 16-bit words, most significant bit first. RTS carries each
// bit inverted, so these are the complements of the words sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SigrokDecoding {
    std::vector<std::uint16_t> words;
    std::string output;  // all that sigrok-cli printed, for failure messages
    int status = -1;     // its exit status
};

SigrokDecoding DecodeWithSigrok(const std::string &vcd_path);

}  // namespace testsupport
