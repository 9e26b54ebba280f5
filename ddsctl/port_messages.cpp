#include "port_messages.h"

#include "output.h"

namespace ddsctl {

void PortMessages::Tell(const std::string &message) {
    {
        std::lock_guard lock(mutex_);
        last_ = message;
    }
    WriteErrorLine("ddsctl: " + port_ + ": " + message);
}

std::string PortMessages::Last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

}  // namespace ddsctl
