#include "tirvo/virtual/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "tirvo/line_failure.h"

namespace tirvo {

void OutputFile::Write(std::string_view text) {
    while (!text.empty()) {
        const long written = WriteSome(text);
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;  // no progress at all: no room
            throw LineFailure(name_ + ": error " + std::to_string(error),
                              name_ + ": writing failed: " + std::strerror(error));
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tirvo
