#include "tests/support/bit_bang_decoding.h"

namespace testsupport {

namespace {

constexpr std::uint8_t kTxd = 0x01, kRts = 0x04, kDtr = 0x10;

}  // namespace

DecodedStream DecodeBitBang(const std::vector<std::vector<std::uint8_t>> &writes) {
    DecodedStream decoded;
    auto fault = [&decoded](std::size_t sample, const std::string &what) {
        decoded.faults.push_back("sample " + std::to_string(sample) + ": " + what);
    };
    LineLevels before{false, false, false};
    std::uint32_t shift = 0;
    int bits = 0;
    std::size_t index = 0;
    for (std::size_t write = 0; write < writes.size(); ++write) {
        if (write > 0 && before.dtr) fault(index, "a word is split between two writes");
        for (const std::uint8_t pins : writes[write]) {
            if ((pins & ~(kTxd | kRts | kDtr)) != 0) fault(index, "a pin other than D0, D2 and D4 is driven");
            const LineLevels now{(pins & kDtr) == 0, (pins & kRts) == 0, (pins & kTxd) == 0};
            if (index == 0 && (now.dtr || now.rts || now.txd)) {
                fault(index, "the stream does not begin with every line at 0");
            }
            if (now.dtr && !before.dtr) {
                shift = 0;
                bits = 0;
                if (now.txd) fault(index, "the frame begins with the clock high");
            }
            if (now.dtr && now.txd && !before.txd) {
                if (before.rts != now.rts || !before.dtr) fault(index, "the data changes with the clock's rise");
                shift = (shift << 1) | (now.rts ? 0u : 1u);
                ++bits;
            }
            if (!now.dtr && before.dtr) {
                if (bits == 16) {
                    decoded.words.push_back(static_cast<std::uint16_t>(shift));
                } else {
                    fault(index, "a frame of " + std::to_string(bits) + " bits");
                }
            }
            decoded.samples.push_back(now);
            before = now;
            ++index;
        }
    }
    if (before.dtr) fault(index, "the stream ends inside a frame");
    return decoded;
}

}  // namespace testsupport
