#include "process/text_decoding.h"

#include <utility>

namespace process {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
constexpr const char *kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kControlZ = '\x1A';

void AppendUtf8(std::uint32_t code, std::string &out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::string TextDecoder::Decode(std::string_view bytes) {
    if (ended_) return {};
    if (form_ == Form::kUndecided) {
        start_.append(bytes);
        // Undecided while what has come could still be the start of a mark.
        for (const std::string_view mark : {kUtf8Mark, kUtf16LittleMark, kUtf16BigMark}) {
            if (start_.size() < mark.size() && StartsWith(mark, start_)) return {};
        }
        std::string text = std::move(start_);
        start_.clear();
        if (StartsWith(text, kUtf16LittleMark) || StartsWith(text, kUtf16BigMark)) {
            form_ = text[0] == '\xFF' ? Form::kUtf16Little : Form::kUtf16Big;
            return DecodeUtf16(std::string_view(text).substr(2));
        }
        form_ = Form::kAsIs;
        if (StartsWith(text, kUtf8Mark)) text.erase(0, kUtf8Mark.size());
        return DropControlZ(std::move(text));
    }
    if (form_ == Form::kAsIs) return DropControlZ(std::string(bytes));
    return DecodeUtf16(bytes);
}

std::string TextDecoder::Finish() {
    std::string rest;
    if (form_ == Form::kUndecided) {
        form_ = Form::kAsIs;
        rest = DropControlZ(std::exchange(start_, {}));
    }
    if (ended_) return rest;
    if (!odd_byte_.empty() || high_surrogate_ != 0) rest += kReplacement;
    odd_byte_.clear();
    high_surrogate_ = 0;
    return rest;
}

std::string TextDecoder::DropControlZ(std::string text) {
    if (!ends_at_control_z_) return text;
    const std::size_t at = text.find(kControlZ);
    if (at == std::string::npos) return text;
    ended_ = true;
    text.erase(at);
    return text;
}

std::string TextDecoder::DecodeUtf16(std::string_view bytes) {
    std::string out;
    std::string units = std::exchange(odd_byte_, {});
    units.append(bytes);
    std::size_t at = 0;
    for (; at + 1 < units.size() && !ended_; at += 2) {
        const auto first = static_cast<unsigned char>(units[at]), second = static_cast<unsigned char>(units[at + 1]);
        AppendUnit(static_cast<std::uint16_t>(form_ == Form::kUtf16Little ? second << 8 | first : first << 8 | second), out);
    }
    if (!ended_ && at < units.size()) odd_byte_ = units.substr(at);
    return out;
}

void TextDecoder::AppendUnit(std::uint16_t unit, std::string &out) {
    if (high_surrogate_ != 0) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(0x10000 + ((static_cast<std::uint32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00u), out);
            high_surrogate_ = 0;
            return;
        }
        out += kReplacement;
        high_surrogate_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        high_surrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        out += kReplacement;
    } else if (ends_at_control_z_ && unit == static_cast<unsigned char>(kControlZ)) {
        ended_ = true;
    } else {
        AppendUtf8(unit, out);
    }
}

}  // namespace process
