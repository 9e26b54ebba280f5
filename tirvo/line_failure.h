// A line call that did not reach the port, thrown by the port: the text for the user, and its
// kind. A port that fails once fails the calls after it alike (a device pulled out, a full disk),
// so the library tells each kind once for each opening, with the text of the first call it met.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tirvo {

class LineFailure : public std::runtime_error {
public:
    LineFailure(std::string kind, const std::string &text) : std::runtime_error(text), kind_(std::move(kind)) {}
    const std::string &kind() const noexcept { return kind_; }

private:
    std::string kind_;
};

}  // namespace tirvo
