// A virtual X server (Xvfb) of the benchmark's own, on a display number it chooses itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

class XServer {
public:
    XServer();  // throws when the server does not start within 20 s
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display() const { return display_; }  // such as ":3"

private:
    void Stop();

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace bench
