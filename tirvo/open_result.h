#pragma once

#include <memory>
#include <string>

#include "line_port.h"

namespace tirvo {

// Either an open port, or the reason why none could be opened.
struct OpenResult {
    std::unique_ptr<LinePort> port;
    std::string failure;
};

inline OpenResult Opened(std::unique_ptr<LinePort> port) { return {std::move(port), {}}; }
inline OpenResult Failed(std::string reason) { return {nullptr, std::move(reason)}; }

}  // namespace tirvo
