#include "bench/stand_in_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

namespace bench {

StandInPort::StandInPort() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    const char *name = master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 ? ptsname(master_) : nullptr;
    if (name == nullptr) {
        if (master_ >= 0) close(master_);
        throw std::runtime_error("cannot make a pseudo-terminal");
    }
    device_ = name;
}

StandInPort::~StandInPort() { close(master_); }

}  // namespace bench
