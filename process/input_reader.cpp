#include "process/input_reader.h"

#include <utility>

namespace process {

void InputReader::Take(std::string_view bytes) {
    pending_ += decoder_.Decode(bytes);
    if (decoder_.ended()) ended_ = true;
}

void InputReader::End() {
    pending_ += decoder_.Finish();
    ended_ = true;
}

std::optional<InputText> InputReader::Next() {
    while (true) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
#ifdef _WIN32
            // A console's lines end in CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
#endif
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            return InputText{std::move(line)};
        }
        if (pending_.size() > kLongestLine) {
            pending_.clear();
            if (!skipping_) {
                skipping_ = true;
                return InputText{{}, true};
            }
        }
        if (ended_) {
            if (pending_.empty() || skipping_) return std::nullopt;
            return InputText{std::exchange(pending_, {})};
        }
        if (!ReadMore()) return std::nullopt;
    }
}

}  // namespace process
