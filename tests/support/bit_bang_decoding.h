// Reads the bulk writes of an FTDI adapter in bit-bang mode back as the module sees them: the
// pin bytes as line levels (TXD on D0, RTS on D2, DTR on D4, each pin low for a line at 1), and
// the words clocked in while DTR frames them (the chip's data is the complement of RTS, taken
// at each rise of TXD). Says where the stream is not what the module needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct LineLevels {
    bool dtr, rts, txd;
    bool operator==(const LineLevels &other) const {
        return dtr == other.dtr && rts == other.rts && txd == other.txd;
    }
};

struct DecodedStream {
    std::vector<LineLevels> samples;
    std::vector<std::uint16_t> words;
    std::vector<std::string> faults;
};

// `writes` are the bulk writes in the order they went out, the opening's among them.
DecodedStream DecodeBitBang(const std::vector<std::vector<std::uint8_t>> &writes);

}  // namespace testsupport
