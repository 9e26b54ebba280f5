#include "process/input_reader.h"

#include <string_view>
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
        const std::size_t end = pending_.find('\n', taken_);
        if (end != std::string::npos) {
            const std::size_t begin = std::exchange(taken_, end + 1);
            std::string_view line(pending_.data() + begin, end - begin);
#ifdef _WIN32
            // A console's lines end in CR LF.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
#endif
            if (std::exchange(skipping_, false)) continue;
            // One limit whatever the pieces the line came in.
            if (line.size() > kLongestLine) return InputText{{}, true};
            return InputText{std::string(line)};
        }
        // What is left of the pieces read, ahead of the next.
        pending_.erase(0, std::exchange(taken_, 0));
        // One character more may be the CR of a CR LF still to come.
        if (pending_.size() > kLongestLine + 1 || (ended_ && pending_.size() > kLongestLine)) {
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
