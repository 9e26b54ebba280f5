// Programs that keep processors busy beside the benchmark, as other work on the machine does: each
// a process that spins until it is ended, by this object or by the end of the process that
// started it.
#pragma once

#include <sys/types.h>

#include <vector>

namespace bench {

class BusyLoops {
public:
    explicit BusyLoops(int count);
    ~BusyLoops();
    BusyLoops(const BusyLoops &) = delete;
    BusyLoops &operator=(const BusyLoops &) = delete;

private:
    std::vector<pid_t> pids_;
};

}  // namespace bench
