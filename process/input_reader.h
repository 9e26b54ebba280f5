// Lines from a descriptor, read as they come, so that each can be answered before the next is
// written; a termination signal ends the waiting.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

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

private:
    // The system's own (input_reader_posix.cpp, input_reader_windows.cpp): appends what the
    // descriptor gives next, or notes its end (a read error too); false when a termination signal
    // came first.
    bool ReadMore();

    int fd_;
    std::string pending_;
    std::size_t taken_ = 0;  // how much of pending_ the lines given so far took
    bool ended_ = false;
    bool skipping_ = false;  // the rest of a line that was too long
};

}  // namespace process
