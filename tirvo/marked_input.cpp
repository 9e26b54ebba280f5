#include "tirvo/marked_input.h"

namespace tirvo {

namespace {

constexpr unsigned char kMark = 0377;

}  // namespace

int MarkedInput::Breaks(const unsigned char *bytes, std::size_t size) {
    int breaks = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = bytes[i];
        switch (state_) {
        case State::kData:
            if (byte == kMark) state_ = State::kAfterMark;
            break;
        case State::kAfterMark:
            // 377 377 is one data byte; 377 0 begins an error's mark.
            state_ = byte == 0 ? State::kAfterMarkZero : State::kData;
            break;
        case State::kAfterMarkZero:
            if (byte == 0) ++breaks;
            state_ = State::kData;
            break;
        }
    }
    return breaks;
}

}  // namespace tirvo
