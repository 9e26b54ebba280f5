#include "tests/support/sim_log.h"

#include <charconv>

namespace testsupport {

Told LastTold(const std::vector<std::string> &lines) {
    Told told;
    for (const std::string &line : lines) {
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        std::from_chars(line.data() + arrow + 4, line.data() + line.size(), told.kilohertz);
        told.running = line.size() >= 9 && line.compare(line.size() - 9, 9, ", running") == 0;
    }
    return told;
}

}  // namespace testsupport
