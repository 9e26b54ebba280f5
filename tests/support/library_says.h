// The recording port-line library's failures and warnings (recording_tirvo.cpp), given through
// its environment variables while this lives.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

class LibrarySays {
public:
    LibrarySays() = default;
    LibrarySays(const LibrarySays &) = delete;
    LibrarySays &operator=(const LibrarySays &) = delete;
    LibrarySays &Set(const char *variable, const std::string &value) {
        setenv(variable, value.c_str(), 1);
        set_.push_back(variable);
        return *this;
    }
    ~LibrarySays() {
        for (const char *variable : set_) unsetenv(variable);
    }

private:
    std::vector<const char *> set_;
};

}  // namespace testsupport
