#include "tests/support/line_hold.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace testsupport {

LineHold::LineHold()
    : path_((std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/dds-hold-" +
            std::to_string(getpid())) {
    std::remove(path_.c_str());
    setenv("TIRVO_RECORD_HOLD", path_.c_str(), 1);
}

LineHold::~LineHold() {
    LetGo();
    unsetenv("TIRVO_RECORD_HOLD");
}

void LineHold::Hold() const { std::ofstream{path_}; }

void LineHold::LetGo() const { std::remove(path_.c_str()); }

}  // namespace testsupport
