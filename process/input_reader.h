// Lines from a descriptor, read as they come, so that each can be answered before the next is
// written; a termination signal ends the waiting. The text is decoded as text_decoding.h tells
// (a byte order mark, UTF-16), and on Windows a Ctrl-Z ends it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "process/text_decoding.h"

namespace process {

struct InputText {
    std::string text;       // without its line end
    bool too_long = false;  // longer than kLongestLine: its text is left out
};

class InputReader {
public:
    // Characters in a line, its line end left out; a longer one is given as too long.
    static constexpr std::size_t kLongestLine = 65536;

    explicit InputReader(int fd) : fd_(fd) {}

    // The next line, a last line without a line end included; empty at the end of the input and
    // when a termination signal comes.
    std::optional<InputText> Next();
    // Why the input ended before its end, a read that failed ("Input/output error"); "" after
    // its end, or while it goes on.
    const std::string &failure() const { return failure_; }

private:
    // The system's own (input_reader_posix.cpp, input_reader_windows.cpp): takes what the
    // descriptor gives next, or ends the input (a read error too); false when a termination
    // signal came first.
    bool ReadMore();
    void Take(std::string_view bytes);
    void End();

    int fd_;
    std::string failure_;
    std::string pending_;
    std::size_t taken_ = 0;  // how much of pending_ the lines given so far took
    bool ended_ = false;
    bool skipping_ = false;  // the rest of a line that was too long
#ifdef _WIN32
    TextDecoder decoder_{true};
#else
    TextDecoder decoder_{false};
#endif
};

}  // namespace process
