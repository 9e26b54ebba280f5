#include "tirvo/deadline_sleep.h"

#include <sys/prctl.h>

#include <cerrno>

namespace tirvo {

namespace {

// Tells the processor that the thread is waiting in a loop, which spares a sibling hardware
// thread and the power budget while the clock is watched.
inline void RelaxWhileWaiting() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// Gives the thread the smallest timer slack while it lives and its own back afterwards.
class PreciseTimers {
public:
    PreciseTimers() : previous_(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
        if (previous_ > kSlack) prctl(PR_SET_TIMERSLACK, kSlack, 0, 0, 0);
    }
    ~PreciseTimers() {
        if (previous_ > kSlack) prctl(PR_SET_TIMERSLACK, previous_, 0, 0, 0);
    }
    PreciseTimers(const PreciseTimers &) = delete;
    PreciseTimers &operator=(const PreciseTimers &) = delete;

private:
    static constexpr int kSlack = 1;  // nanoseconds
    int previous_;
};

}  // namespace

void SleepUntil(Nanoseconds time) {
    const timespec until = ToTimespec(time);
    PreciseTimers precise;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void WaitUntil(Nanoseconds time) {
    while (MonotonicNow() < time) RelaxWhileWaiting();
}

}  // namespace tirvo
