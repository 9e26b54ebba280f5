#include "tests/support/call_log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

RecordingFile::RecordingFile() {
    std::string pattern = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") +
                          "/dds-calls-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a recording file");
    close(fd);
    path_ = pattern;
    setenv("TIRVO_RECORD", path_.c_str(), 1);
}

RecordingFile::~RecordingFile() {
    unsetenv("TIRVO_RECORD");
    unlink(path_.c_str());
}

void RecordingFile::Clear() const { std::ofstream(path_, std::ios::trunc); }

std::vector<std::string> RecordingFile::Calls() const { return ReadLines(path_); }

std::vector<std::string> ReadLines(const std::string &path) {
    std::vector<std::string> calls;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) calls.push_back(line);
    return calls;
}

std::vector<std::string> Head(const std::vector<std::string> &calls, std::size_t count) {
    return {calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(count, calls.size()))};
}

std::vector<std::string> Tail(const std::vector<std::string> &calls, std::size_t from) {
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end()};
}

std::string Last(const std::vector<std::string> &lines) { return lines.empty() ? "(the log is empty)" : lines.back(); }

std::vector<std::string> LineCalls(const std::vector<std::string> &calls) {
    std::vector<std::string> lines;
    for (const std::string &call : calls) {
        if (call.rfind("DELAY ", 0) != 0) lines.push_back(call);
    }
    return lines;
}

LineDecoding DecodeWords(const std::vector<std::string> &calls) {
    LineDecoding result;
    int dtr = 0, rts = 0, txd = 0;
    bool pause_owed = false;
    std::uint32_t word = 0;
    int bits = 0;
    for (std::size_t index = 0; index < calls.size(); ++index) {
        const std::string &call = calls[index];
        const std::string where = " at call " + std::to_string(index) + " (" + call + ")";
        const auto space = call.find(' ');
        const std::string operation = call.substr(0, space);
        const std::string argument = space == std::string::npos ? "" : call.substr(space + 1);
        if (operation == "DELAY") {
            if (std::strtod(argument.c_str(), nullptr) != 0.1) result.faults.push_back("pause not 0.1" + where);
            pause_owed = false;
            continue;
        }
        if (operation != "DTR" && operation != "RTS" && operation != "TXD") continue;
        if (pause_owed) result.faults.push_back("no pause after the previous line change" + where);
        pause_owed = true;
        const int level = std::atoi(argument.c_str());
        if (operation == "DTR") {
            if (dtr == 0 && level == 1) {
                word = 0;
                bits = 0;
            } else if (dtr == 1 && level == 0) {
                if (bits != 16) result.faults.push_back("a word of " + std::to_string(bits) + " bits" + where);
                result.words.push_back(static_cast<std::uint16_t>(word));
            }
            dtr = level;
        } else if (operation == "RTS") {
            if (txd == 1 && dtr == 1 && level != rts) result.faults.push_back("data changed while the clock is 1" + where);
            rts = level;
        } else {
            if (txd == 0 && level == 1 && dtr == 1) {
                word = (word << 1) | static_cast<std::uint32_t>(rts == 0 ? 1 : 0);
                ++bits;
            }
            txd = level;
        }
    }
    return result;
}

}  // namespace testsupport
