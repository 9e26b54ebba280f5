#include "platform/realtime_priority.h"

namespace platform {

// Windows' real-time priority class needs a privilege the user seldom has; the thread keeps the
// priority it had.
RealtimePriority::RealtimePriority() = default;
RealtimePriority::~RealtimePriority() = default;

}  // namespace platform
