#include <pthread.h>
#include <sched.h>

#include "platform/realtime_priority.h"

namespace platform {

// The lowest real-time priority: above every thread of the normal kind (the busy programs beside
// it), below any real-time work of the system's or of other programs (audio).
constexpr int kPriority = 1;

// The system grants it where RLIMIT_RTPRIO allows it, or where the process may set any priority
// (CAP_SYS_NICE); elsewhere it refuses, and the thread stays as it was.
RealtimePriority::RealtimePriority() {
    sched_param previous{};
    if (pthread_getschedparam(pthread_self(), &previous_policy_, &previous) != 0) return;
    if (previous_policy_ == SCHED_FIFO || previous_policy_ == SCHED_RR) return;  // real-time already
    previous_priority_ = previous.sched_priority;
    sched_param wanted{};
    wanted.sched_priority = kPriority;
    granted_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &wanted) == 0;
}

RealtimePriority::~RealtimePriority() {
    if (!granted_) return;
    sched_param previous{};
    previous.sched_priority = previous_priority_;
    pthread_setschedparam(pthread_self(), previous_policy_, &previous);
}

}  // namespace platform
