// Something ddsctl cannot do as asked, from its command line or a line of `run`.
#pragma once

#include <string>

namespace ddsctl {

// The message, and whether the short usage should follow it.
struct Refusal {
    std::string message;
    bool with_usage = false;
};

}  // namespace ddsctl
