#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "interruption.h"

namespace ddsctl {

std::optional<InputLine> LineReader::Next() {
    while (true) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            return InputLine{std::move(line)};
        }
        if (pending_.size() > kLongestLine) {
            pending_.clear();
            if (!skipping_) {
                skipping_ = true;
                return InputLine{{}, true};
            }
        }
        if (ended_) {
            if (pending_.empty() || skipping_) return std::nullopt;
            return InputLine{std::exchange(pending_, {})};
        }
        if (!WaitForInputUnlessInterrupted(fd_)) return std::nullopt;
        char buffer[4096];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            ended_ = true;  // a read error ends the input as its end does
        }
    }
}

}  // namespace ddsctl
