#include "tirvo/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tirvo {

bool DebugOutputWanted() noexcept {
    const char *setting = std::getenv("TIRVO_DEBUG");
    return setting != nullptr && *setting != '\0' && std::strcmp(setting, "0") != 0;
}

void WriteDebugLine(const std::string &text) noexcept {
    if (DebugOutputWanted()) std::fprintf(stderr, "TIRVO: %s\n", text.c_str());
}

}  // namespace tirvo
