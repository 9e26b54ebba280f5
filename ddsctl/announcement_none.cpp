#include "announcement.h"

namespace ddsctl {

// The system has no Avahi: the server is found by its address alone.
std::unique_ptr<Announcement> Announce(const std::string &) { return nullptr; }

}  // namespace ddsctl
