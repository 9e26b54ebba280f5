// The port that the measuring process drives: a pseudo-terminal, whose device stands in for a
// serial port while this lives.
#pragma once

#include <string>

namespace bench {

class StandInPort {
public:
    StandInPort();  // throws std::runtime_error when no pseudo-terminal can be made
    ~StandInPort();
    StandInPort(const StandInPort &) = delete;
    StandInPort &operator=(const StandInPort &) = delete;

    const std::string &device() const { return device_; }

private:
    int master_ = -1;
    std::string device_;
};

}  // namespace bench
