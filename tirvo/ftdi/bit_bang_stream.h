// The module's three lines as a stream of pin states for an FTDI chip in asynchronous bit-bang
// mode, which plays one byte after another at a clock of its own. The lines are on the pins the
// chip's UART drives them on, at the levels it gives them: TXD on D0 (high when idle, low for
// the break), RTS on D2 and DTR on D4 (low when asserted). A line at 1 is the break, or the
// line asserted, so the module sees the same levels as through the UART. Each pause is samples
// of the levels set before it, at least one; line changes between two pauses take effect
// together at the next sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tirvo {

constexpr std::uint8_t kTxdPin = 0x01;  // D0
constexpr std::uint8_t kRtsPin = 0x04;  // D2
constexpr std::uint8_t kDtrPin = 0x10;  // D4
constexpr std::uint8_t kLinePins = kTxdPin | kRtsPin | kDtrPin;

// The pin byte for the three line levels.
std::uint8_t PinByte(bool dtr, bool rts, bool txd);

class BitBangStream {
public:
    explicit BitBangStream(double sample_milliseconds) : sample_milliseconds_(sample_milliseconds) {}

    void SetDtr(bool high) { dtr_ = high; }
    void SetRts(bool high) { rts_ = high; }
    void SetTxd(bool high) { txd_ = high; }

    // Samples of the levels now for a pause of `milliseconds`: as many as it takes, at least one;
    // one for a pause of none, a negative one or one that is not a number.
    void Pause(double milliseconds);
    // One sample of the levels now, when they differ from what the pins last got, so the pins
    // end at the levels set.
    void Settle();

    std::size_t pending() const { return samples_.size(); }
    // Whether the last sample put in the stream, held or already handed over, is inside a frame.
    bool InFrame() const { return (last_sent_ & kDtrPin) == 0; }
    // Whether the samples held end a frame: the last of them has DTR at 0, so a gap after it
    // holds the module outside a frame, where a longer wait changes nothing.
    bool EndsOutsideFrame() const;
    // Hands over the held samples from the first up to at most `limit` of them, cut after the
    // last sample outside a frame where one is within the limit, so no word is split between
    // two writes: all of them when they fit and end outside a frame. A frame longer than the
    // limit is cut at it; the frame still open at the end goes whole, once nothing is before it.
    std::vector<std::uint8_t> Take(std::size_t limit);

    double sample_milliseconds() const { return sample_milliseconds_; }

private:
    double sample_milliseconds_;
    bool dtr_ = false, rts_ = false, txd_ = false;
    std::uint8_t last_sent_ = PinByte(false, false, false);
    std::vector<std::uint8_t> samples_;
};

}  // namespace tirvo
