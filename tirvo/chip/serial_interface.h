// The synthesizer chip's serial input: a frame line, a clock and a data pin. While the frame is
// active each rise of the clock shifts in one bit, most significant first; the sixteenth bit
// completes a command word. A frame that ends with any other number of bits is reported.
#pragma once

#include <cstdint>
#include <optional>

namespace chip {

struct FrameEvent {
    enum class Kind { kWord, kShortFrame, kLongFrame } kind;
    std::uint16_t word = 0;  // kWord: the word taken
    int bits = 0;            // the bits clocked in during the frame so far
};

class SerialInterface {
public:
    // Each gives the event that the new level causes, if any.
    std::optional<FrameEvent> SetFrame(bool active);
    std::optional<FrameEvent> SetClock(bool high);
    void SetData(bool bit) { data_ = bit; }

    bool InFrame() const { return framed_; }
    int BitsInFrame() const { return bits_; }

private:
    bool framed_ = false;
    bool clock_ = false;
    bool data_ = false;
    int bits_ = 0;
    std::uint32_t shift_ = 0;
};

}  // namespace chip
