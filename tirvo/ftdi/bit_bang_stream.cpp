#include "tirvo/ftdi/bit_bang_stream.h"

#include <algorithm>
#include <cmath>

namespace tirvo {

std::uint8_t PinByte(bool dtr, bool rts, bool txd) {
    std::uint8_t pins = kLinePins;
    if (txd) pins &= static_cast<std::uint8_t>(~kTxdPin);
    if (rts) pins &= static_cast<std::uint8_t>(~kRtsPin);
    if (dtr) pins &= static_cast<std::uint8_t>(~kDtrPin);
    return pins;
}

void BitBangStream::Pause(double milliseconds) {
    // A sample is never shorter than the pause it stands for: a pause is a least time.
    const double samples = std::ceil(milliseconds / sample_milliseconds_ - 1e-9);
    const std::size_t count = samples >= 1 ? static_cast<std::size_t>(samples) : 1;
    const std::uint8_t pins = PinByte(dtr_, rts_, txd_);
    samples_.insert(samples_.end(), count, pins);
    last_sent_ = pins;
}

void BitBangStream::Settle() {
    const std::uint8_t pins = PinByte(dtr_, rts_, txd_);
    if (pins != last_sent_) Pause(0);
}

bool BitBangStream::EndsOutsideFrame() const {
    return !samples_.empty() && (samples_.back() & kDtrPin) != 0;
}

std::vector<std::uint8_t> BitBangStream::Take(std::size_t limit) {
    std::size_t end = std::min(samples_.size(), limit);
    const bool all_whole = end == samples_.size() && EndsOutsideFrame();
    if (!all_whole) {
        for (std::size_t i = end; i > 0; --i) {
            if ((samples_[i - 1] & kDtrPin) != 0) {
                end = i;
                break;
            }
        }
    }
    std::vector<std::uint8_t> taken(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(end));
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(end));
    return taken;
}

}  // namespace tirvo
