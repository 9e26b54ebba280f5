// The bytes a terminal device gives with its errors marked (PARMRK, IGNBRK and IGNPAR off): a
// received break comes as 377 0 0 (octal), a byte with a framing or parity error c as 377 0 c,
// and a 377 byte of the data as 377 377. Counts the breaks among them; a mark split between two
// reads is read on.
#pragma once

#include <cstddef>

namespace tirvo {

class MarkedInput {
public:
    // The breaks among the next `size` bytes.
    int Breaks(const unsigned char *bytes, std::size_t size);

private:
    enum class State { kData, kAfterMark, kAfterMarkZero };
    State state_ = State::kData;
};

}  // namespace tirvo
