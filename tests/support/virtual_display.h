// A virtual X server (Xvfb) of the test's own, on a display number it chooses itself, so a test
// can show real windows without a desktop and without meeting another test's windows.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class VirtualDisplay {
public:
    VirtualDisplay();  // throws when the server does not start
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    const std::string &name() const { return name_; }  // such as ":3", for DISPLAY

private:
    void Stop();

    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace testsupport
