// How the module is wired to the serial port: which of the port's output lines drives which of the
// chip's serial pins, and whether the level is inverted on the way. The driver (driver.cpp) sets
// the pins through it, and the virtual synthesizer reads the lines back to the pins through it.
#pragma once

#include <array>

namespace synth {

enum class PortLine { kDtr, kRts, kTxd };
enum class ChipPin {
    kFrame,  // active while a word is clocked in
    kClock,  // each rise shifts in one bit
    kData,   // the bit, most significant first
};

struct Wire {
    ChipPin pin;
    PortLine line;
    bool inverted;  // the line's level is the pin's complement
};

// DTR frames a word, TXD is the clock, RTS carries each bit inverted.
inline constexpr std::array<Wire, 3> kModuleWiring{{
    {ChipPin::kFrame, PortLine::kDtr, false},
    {ChipPin::kClock, PortLine::kTxd, false},
    {ChipPin::kData, PortLine::kRts, true},
}};

constexpr const Wire &WireOfPin(ChipPin pin) {
    for (const Wire &wire : kModuleWiring) {
        if (wire.pin == pin) return wire;
    }
    return kModuleWiring[0];  // every pin has its wire
}

constexpr const Wire &WireOfLine(PortLine line) {
    for (const Wire &wire : kModuleWiring) {
        if (wire.line == line) return wire;
    }
    return kModuleWiring[0];  // every line has its wire
}

}  // namespace synth
