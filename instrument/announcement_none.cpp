#include "instrument/announcement.h"

namespace instrument {

// The system has no Avahi: the server is found by its address alone.
std::unique_ptr<Announcement> Announce(const std::string &, bool) { return nullptr; }

}  // namespace instrument
