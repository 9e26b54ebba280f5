#include "synthesizer.h"

#include <charconv>
#include <cstdio>

namespace chip {

namespace {

constexpr int kRegisterBytes = 4;  // frequency register 0: addresses 0 to 3, bits 7..0 up to 31..24

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Bits(int high, int low) { return "bits " + std::to_string(high) + ".." + std::to_string(low); }

std::string ByteBits(int address) { return Bits(8 * address + 7, 8 * address); }

std::string Flag(const char *name, bool set) { return std::string(name) + (set ? " 1" : " 0"); }

}  // namespace

std::optional<double> Output::Kilohertz() const {
    if (!tuning_word) return std::nullopt;
    return static_cast<double>(*tuning_word) * kMasterClockKhz / 4294967296.0;
}

WordEffect Synthesizer::Take(std::uint16_t word) {
    const int command = word >> 12;
    const int address = (word >> 8) & 0xF;
    const auto data = static_cast<std::uint8_t>(word & 0xFF);
    if (command == 0x3) return {Defer(address, data), false};
    if (command == 0x2) return WriteSixteen(address, data);
    if ((command & 0xC) == 0x8) {
        sync_ = (word & 0x2000) != 0;
        source_select_ = (word & 0x1000) != 0;
        return {"sync and source select: " + Flag("sync", sync_) + ", " + Flag("source select", source_select_),
                false};
    }
    if ((command & 0xC) == 0xC) {
        const Control control{(word & 0x2000) != 0, (word & 0x1000) != 0, (word & 0x0800) != 0};
        output_.control = control;
        return {"sleep, reset and clear: " + Flag("sleep", control.sleep) + ", " + Flag("reset", control.reset) +
                    ", " + Flag("clear", control.clear),
                true};
    }
    char bits[5];
    for (int i = 0; i < 4; ++i) bits[i] = (command >> (3 - i)) & 1 ? '1' : '0';
    bits[4] = '\0';
    return {"command " + std::string(bits) + " is not in the modelled set: ignored", false};
}

std::string Synthesizer::Defer(int address, std::uint8_t data) {
    if (address >= kRegisterBytes) {
        return "defer a byte for address " + std::to_string(address) + ", outside frequency register 0: ignored";
    }
    defer_byte_ = data;
    defer_address_ = address;
    return "defer " + ByteBits(address) + " of frequency register 0: " + Hex(data, 2);
}

// The word's byte goes to its address, the deferred byte to the address below it.
WordEffect Synthesizer::WriteSixteen(int address, std::uint8_t data) {
    if (address >= kRegisterBytes || address % 2 == 0) {
        return {"write 16 frequency bits at address " + std::to_string(address) +
                    ", not the upper byte of a half of frequency register 0: ignored",
                false};
    }
    const int half = address / 2;  // 0: bits 15..0, 1: bits 31..16
    std::optional<std::uint16_t> &target = half == 0 ? low_half_ : high_half_;
    std::string meaning;
    if (!defer_byte_) {
        target.reset();
        meaning = "write " + ByteBits(address) + " of frequency register 0: " + Hex(data, 2) +
                  "; the defer register was never written, so " + ByteBits(address - 1) + " are unknown";
    } else {
        target = static_cast<std::uint16_t>(data << 8 | *defer_byte_);
        meaning = "write " + Bits(16 * half + 15, 16 * half) + " of frequency register 0: " + Hex(*target, 4);
        if (defer_address_ != address - 1) {
            meaning += " (the deferred byte was meant for " + ByteBits(defer_address_) + ")";
        }
    }
    // The chip puts out whatever the register holds, but a frequency is complete only once both
    // halves have been written.
    output_.tuning_word.reset();
    if (low_half_ && high_half_) output_.tuning_word = std::uint32_t{*high_half_} << 16 | *low_half_;
    halves_loaded_ |= 1 << half;
    if (halves_loaded_ != 3) return {meaning, false};
    halves_loaded_ = 0;
    return {meaning, true};
}

std::string DescribeOutput(const Output &output) {
    std::string text;
    if (const std::optional<double> kilohertz = output.Kilohertz()) {
        // "." as the point whatever the locale of the program that drives the port.
        char number[64];
        char *end = std::to_chars(number, number + sizeof number, *kilohertz, std::chars_format::fixed, 6).ptr;
        text = std::string(number, end) + " kHz (tuning word " + std::to_string(*output.tuning_word) + ")";
    } else {
        text = "frequency not loaded";
    }
    if (!output.control) return text + ", sleep, reset and clear not yet set";
    if (output.Running()) return text + ", running";
    std::string held;
    for (const auto &[set, name] : {std::pair{output.control->sleep, "sleep"}, std::pair{output.control->reset, "reset"},
                                    std::pair{output.control->clear, "clear"}}) {
        if (!set) continue;
        if (!held.empty()) held += ", ";
        held += name;
    }
    return text + ", held in " + held;
}

}  // namespace chip
