// The text of a list or of `run`'s input as UTF-8, whichever way a Windows tool wrote it: UTF-8
// with or without its byte order mark (EF BB BF, dropped), or UTF-16 with its mark (FF FE little
// endian, as PowerShell 5.1's `>` writes it, or FE FF big endian). Text without a mark is taken
// as it is. Where `ends_at_control_z`, a Ctrl-Z (U+001A) ends the text, as Windows' own text
// files may end with one; nothing after it is read. Fed piece by piece as the input comes: a
// character split between two pieces waits for the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace process {

class TextDecoder {
public:
    explicit TextDecoder(bool ends_at_control_z) : ends_at_control_z_(ends_at_control_z) {}

    // The UTF-8 text of the next piece of the input.
    std::string Decode(std::string_view bytes);
    // What the end of the input leaves: a mark's first bytes seen alone, as text; half a UTF-16
    // unit or a first surrogate alone as U+FFFD.
    std::string Finish();
    // Whether a Ctrl-Z has ended the text.
    bool ended() const { return ended_; }

private:
    enum class Form { kUndecided, kAsIs, kUtf16Little, kUtf16Big };

    std::string DecodeUtf16(std::string_view bytes);
    void AppendUnit(std::uint16_t unit, std::string &out);
    std::string DropControlZ(std::string text);

    const bool ends_at_control_z_;
    Form form_ = Form::kUndecided;
    std::string start_;               // the first bytes, until the mark is known
    std::string odd_byte_;            // half a UTF-16 unit
    std::uint16_t high_surrogate_ = 0;
    bool ended_ = false;
};

}  // namespace process
