#include "tests/support/sim_log.h"

#include <charconv>
#include <string>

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

std::vector<std::uint32_t> TuningWordsAtTheOutput(const std::vector<std::string> &lines) {
    std::vector<std::uint32_t> words;
    for (const std::string &line : lines) {
        const std::size_t arrow = line.find(" -> ");
        const std::size_t word = line.find("(tuning word ", arrow);
        if (arrow == std::string::npos || word == std::string::npos || line.find(", running") == std::string::npos) continue;
        const auto tuning_word = static_cast<std::uint32_t>(std::stoul(line.substr(word + 13)));
        if (words.empty() || words.back() != tuning_word) words.push_back(tuning_word);
    }
    return words;
}

}  // namespace testsupport
