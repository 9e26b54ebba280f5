#include "tirvo/chip/synthesizer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace chip {

namespace {

// The command set's fields, by the names the driver gives them (synth/command_words.h) but read
// here on their own, so that a fault in the driver's words shows in the log instead of being
// repeated in their reading. Bits 15..12 choose the command.
constexpr int kWritePhase16 = 0x0;
constexpr int kDeferPhase8 = 0x1;
constexpr int kWriteFrequency16 = 0x2;
constexpr int kDeferFrequency8 = 0x3;
constexpr int kSelectPhase = 0x4;      // bits 10..9 alone
constexpr int kSelectFrequency = 0x5;  // bit 11 alone
constexpr int kSelect = 0x6;           // both
// The control commands: bits 15..14 choose, bits 13..11 carry flags.
constexpr int kControlMask = 0xC;
constexpr int kSyncSelect = 0x8;
constexpr int kSleepResetClear = 0xC;
constexpr std::uint16_t kSync = 1u << 13;
constexpr std::uint16_t kSourceSelect = 1u << 12;
constexpr std::uint16_t kSleep = 1u << 13;
constexpr std::uint16_t kReset = 1u << 12;
constexpr std::uint16_t kClear = 1u << 11;
constexpr int kFrequencySelectBit = 11;
constexpr int kPhaseSelectBits = 9;  // and 10

// Addresses 0 to 7: the bytes of frequency registers 0 and 1, bits 7..0 up to 31..24 each;
// 8 to 15: the low and high bytes of phase registers 0 to 3.
constexpr int kFrequencyAddresses = 8;

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Bits(int high, int low) { return "bits " + std::to_string(high) + ".." + std::to_string(low); }

std::string FrequencyRegisterName(int address) { return "frequency register " + std::to_string(address / 4); }
std::string PhaseRegisterName(int address) { return "phase register " + std::to_string((address - 8) / 2); }

// The bits of a frequency register that a byte address holds.
std::string ByteBits(int address) { return Bits(8 * (address % 4) + 7, 8 * (address % 4)); }

std::string Flag(const char *name, bool set) { return std::string(name) + (set ? " 1" : " 0"); }

std::string CommandBits(int command) {
    char bits[5];
    for (int i = 0; i < 4; ++i) bits[i] = (command >> (3 - i)) & 1 ? '1' : '0';
    bits[4] = '\0';
    return bits;
}

}  // namespace

std::optional<double> Output::Kilohertz() const {
    if (!tuning_word) return std::nullopt;
    return static_cast<double>(*tuning_word) * kMasterClockKhz / 4294967296.0;
}

std::optional<double> Output::Degrees() const {
    if (!phase) return std::nullopt;
    return static_cast<double>(*phase) * 360.0 / 4096.0;
}

WordEffect Synthesizer::Take(std::uint16_t word) {
    const int command = word >> 12;
    const int address = (word >> 8) & 0xF;
    const auto data = static_cast<std::uint8_t>(word & 0xFF);
    const std::string before = DescribeOutput(output_);
    const std::optional<std::uint32_t> before_word = output_.tuning_word;
    WordEffect effect;
    if (command == kDeferFrequency8 || command == kDeferPhase8) {
        effect.meaning = Defer(address, data);
    } else if (command == kWriteFrequency16) {
        effect.meaning = WriteFrequency(address, data);
    } else if (command == kWritePhase16) {
        effect.meaning = WritePhase(address, data);
    } else if (command >= kSelectPhase && command <= kSelect) {
        effect.meaning = Select(command, word);
    } else if ((command & kControlMask) == kSyncSelect) {
        sync_ = (word & kSync) != 0;
        source_select_ = (word & kSourceSelect) != 0;
        effect.meaning = "sync and source select: " + Flag("sync", sync_) + ", " + Flag("source select", source_select_);
    } else if ((command & kControlMask) == kSleepResetClear) {
        const Control control{(word & kSleep) != 0, (word & kReset) != 0, (word & kClear) != 0};
        output_.control = control;
        // Clear sets sync and source select back to 0: the pins choose again.
        if (control.clear) sync_ = source_select_ = false;
        if (control.reset) accumulator_ = 0;
        effect.meaning = "sleep, reset and clear: " + Flag("sleep", control.sleep) + ", " + Flag("reset", control.reset) +
                         ", " + Flag("clear", control.clear);
        effect.output_changed = true;
    } else {
        effect.meaning = "command " + CommandBits(command) + " is not in the modelled set: ignored";
    }
    UpdateOutput();
    JudgeChange(effect, before_word);
    if (DescribeOutput(output_) != before) effect.output_changed = true;
    return effect;
}

void Synthesizer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    const bool counting = output_.control && !output_.control->sleep && !output_.control->reset;
    if (!counting || !output_.tuning_word) return;
    const double cycles = seconds * kMasterClockKhz * 1000.0 + cycles_left_over_;
    // A millionth of a cycle of rounding counts as a whole one: 1 µs is 50 cycles, not 49.
    const double whole = std::floor(cycles + 1e-6);
    cycles_left_over_ = cycles - whole;
    // The sum modulo 2^32 needs only the cycles modulo 2^32.
    const auto count = static_cast<std::uint32_t>(std::fmod(whole, 4294967296.0));
    accumulator_ += *output_.tuning_word * count;
}

std::optional<std::uint32_t> Synthesizer::FrequencyRegister(int index) const {
    const Register32 &r = frequency_.at(static_cast<std::size_t>(index));
    if (!r.halves[0] || !r.halves[1]) return std::nullopt;
    return std::uint32_t{*r.halves[1]} << 16 | *r.halves[0];
}

std::optional<std::uint16_t> Synthesizer::PhaseRegister(int index) const {
    const Register12 &r = phase_.at(static_cast<std::size_t>(index));
    if (!r.bytes[0] || !r.bytes[1]) return std::nullopt;
    return static_cast<std::uint16_t>((*r.bytes[1] & 0x0F) << 8 | *r.bytes[0]);
}

std::string Synthesizer::Defer(int address, std::uint8_t data) {
    defer_byte_ = data;
    defer_address_ = address;
    if (address >= kFrequencyAddresses) {
        return "defer the low byte of " + PhaseRegisterName(address & ~1) + ": " + Hex(data, 2);
    }
    return "defer " + ByteBits(address) + " of " + FrequencyRegisterName(address) + ": " + Hex(data, 2);
}

// The word's byte goes to its address, the deferred byte to the address below it.
std::string Synthesizer::WriteFrequency(int address, std::uint8_t data) {
    if (address >= kFrequencyAddresses || address % 2 == 0) {
        return "write 16 frequency bits at address " + std::to_string(address) +
               ", not the upper byte of a half of a frequency register: ignored";
    }
    Register32 &target = frequency_[static_cast<std::size_t>(address / 4)];
    const int half = (address % 4) / 2;  // 0: bits 15..0, 1: bits 31..16
    const std::string name = FrequencyRegisterName(address);
    std::string meaning;
    if (!defer_byte_) {
        target.halves[half].reset();
        meaning = "write " + ByteBits(address) + " of " + name + ": " + Hex(data, 2) +
                  "; the defer register was never written, so " + ByteBits(address - 1) + " are unknown";
    } else {
        target.halves[half] = static_cast<std::uint16_t>(data << 8 | *defer_byte_);
        meaning = "write " + Bits(16 * half + 15, 16 * half) + " of " + name + ": " + Hex(*target.halves[half], 4);
        if (defer_address_ != address - 1) {
            meaning += " (the deferred byte was meant for " +
                       (defer_address_ < kFrequencyAddresses ? ByteBits(defer_address_) + " of " + FrequencyRegisterName(defer_address_)
                                                             : PhaseRegisterName(defer_address_ & ~1)) +
                       ")";
        }
    }
    target.halves_written |= 1 << half;
    if (target.halves_written == 3) target.halves_written = 0;
    return meaning;
}

std::string Synthesizer::WritePhase(int address, std::uint8_t data) {
    if (address < kFrequencyAddresses || address % 2 == 0) {
        return "write 16 phase bits at address " + std::to_string(address) +
               ", not the high byte of a phase register: ignored";
    }
    Register12 &target = phase_[static_cast<std::size_t>((address - 8) / 2)];
    const std::string name = PhaseRegisterName(address);
    target.bytes[1] = data;
    if (!defer_byte_) {
        target.bytes[0].reset();
        return "write the high byte of " + name + ": " + Hex(data & 0x0F, 1) +
               "; the defer register was never written, so its low byte is unknown";
    }
    target.bytes[0] = *defer_byte_;
    return "write " + name + ": " + Hex(static_cast<unsigned>((data & 0x0F) << 8 | *defer_byte_), 3);
}

// 0100: the phase register alone (bits 10..9), 0101: the frequency register alone (bit 11),
// 0110: both at once.
std::string Synthesizer::Select(int command, std::uint16_t word) {
    if (command != kSelectPhase) frequency_bit_ = (word >> kFrequencySelectBit) & 1;
    if (command != kSelectFrequency) phase_bits_ = (word >> kPhaseSelectBits) & 3;
    std::string meaning = "select";
    if (command != kSelectPhase) meaning += " frequency register " + std::to_string(frequency_bit_);
    if (command == kSelect) meaning += " and";
    if (command != kSelectFrequency) meaning += " phase register " + std::to_string(phase_bits_);
    if (!source_select_) meaning += " (the pins choose until source select is set)";
    return meaning;
}

void Synthesizer::UpdateOutput() {
    output_.chosen_by_bits = source_select_;
    output_.frequency_register = source_select_ ? frequency_bit_ : 0;
    output_.phase_register = source_select_ ? phase_bits_ : 0;
    const Register32 &at_output = frequency_[static_cast<std::size_t>(output_.frequency_register)];
    output_.tuning_word = FrequencyRegister(output_.frequency_register);
    output_.phase = PhaseRegister(output_.phase_register);
    output_.half_loaded = output_.tuning_word && at_output.halves_written != 0;
}

void Synthesizer::JudgeChange(WordEffect &effect, const std::optional<std::uint32_t> &before) {
    if (output_.half_loaded) {
        if (!in_change_) before_change_ = before;
        in_change_ = true;
        if (output_.Running() && (during_change_.empty() || during_change_.back() != *output_.tuning_word)) {
            during_change_.push_back(*output_.tuning_word);
        }
        return;
    }
    if (!in_change_) return;
    for (const std::uint32_t put_out : during_change_) {
        if (put_out != before_change_ && put_out != output_.tuning_word) effect.not_asked_for.push_back(put_out);
    }
    in_change_ = false;
    during_change_.clear();
}

std::string DescribeNotAskedFor(const std::vector<std::uint32_t> &tuning_words) {
    std::string text;
    for (const std::uint32_t tuning_word : tuning_words) {
        Output output;
        output.tuning_word = tuning_word;
        const std::string described = DescribeOutput(output);
        text += (text.empty() ? "; NOT ASKED FOR before it: " : ", ") + described.substr(0, described.find(')') + 1);
    }
    return text;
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
    if (output.chosen_by_bits) {
        text += " from frequency register " + std::to_string(output.frequency_register) + " and phase register " +
                std::to_string(output.phase_register);
    }
    if (const std::optional<double> degrees = output.Degrees()) {
        char number[64];
        char *end = std::to_chars(number, number + sizeof number, *degrees, std::chars_format::fixed, 3).ptr;
        text += " at phase " + std::string(number, end) + " degrees (" + Hex(*output.phase, 3) + ")";
    }
    if (!output.control) {
        text += ", sleep, reset and clear not yet set";
    } else if (output.Running()) {
        text += ", running";
    } else {
        std::string held;
        for (const auto &[set, name] : {std::pair{output.control->sleep, "sleep"},
                                        std::pair{output.control->reset, "reset"},
                                        std::pair{output.control->clear, "clear"}}) {
            if (!set) continue;
            if (!held.empty()) held += ", ";
            held += name;
        }
        text += ", held in " + held;
    }
    if (output.half_loaded) text += "; frequency register " + std::to_string(output.frequency_register) + " half loaded";
    return text;
}

}  // namespace chip
