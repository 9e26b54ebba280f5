#include "tirvo/chip/serial_interface.h"

namespace chip {

namespace {
constexpr int kWordBits = 16;
}

std::optional<FrameEvent> SerialInterface::SetFrame(bool active) {
    std::optional<FrameEvent> event;
    if (framed_ && !active) {
        if (bits_ < kWordBits) event = FrameEvent{FrameEvent::Kind::kShortFrame, 0, bits_};
        if (bits_ > kWordBits) event = FrameEvent{FrameEvent::Kind::kLongFrame, 0, bits_};
    }
    if (active && !framed_) {
        bits_ = 0;
        shift_ = 0;
    }
    framed_ = active;
    return event;
}

std::optional<FrameEvent> SerialInterface::SetClock(bool high) {
    const bool rise = high && !clock_;
    clock_ = high;
    if (!rise || !framed_) return std::nullopt;
    ++bits_;
    if (bits_ > kWordBits) return std::nullopt;  // the word is already taken; reported at frame end
    shift_ = (shift_ << 1) | (data_ ? 1u : 0u);
    if (bits_ < kWordBits) return std::nullopt;
    return FrameEvent{FrameEvent::Kind::kWord, static_cast<std::uint16_t>(shift_), bits_};
}

}  // namespace chip
