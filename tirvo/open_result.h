#pragma once

#include <memory>
#include <string>

#include "tirvo/line_port.h"

namespace tirvo {

// Either an open port, or the reason why none could be opened. An open port may come with a
// notice for the user: something about the port that works, but not as well as it should.
struct OpenResult {
    std::unique_ptr<LinePort> port;
    std::string failure;
    std::string notice;
};

inline OpenResult Opened(std::unique_ptr<LinePort> port, std::string notice = {}) {
    return {std::move(port), {}, std::move(notice)};
}
inline OpenResult Failed(std::string reason) { return {nullptr, std::move(reason), {}}; }

}  // namespace tirvo
