// The sleep on a deadline on Windows: a waitable timer, of high resolution where Windows has one
// (Windows 10 1803 and later), otherwise a normal one with the system's timer at its finest for
// as long as the thread sleeps.
#include <windows.h>
#include <timeapi.h>

#include "tirvo/deadline_sleep.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tirvo {

namespace {

inline void RelaxWhileWaiting() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The thread's timer, made at its first sleep and closed when the thread ends.
class ThreadTimer {
public:
    ThreadTimer() {
        handle_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (handle_ == nullptr) {
            high_resolution_ = false;
            handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    ~ThreadTimer() {
        if (handle_ != nullptr) CloseHandle(handle_);
    }
    ThreadTimer(const ThreadTimer &) = delete;
    ThreadTimer &operator=(const ThreadTimer &) = delete;

    // Sleeps about `length` nanoseconds; false when the timer cannot be used.
    bool Sleep(Nanoseconds length) {
        if (handle_ == nullptr) return false;
        LARGE_INTEGER due {};
        due.QuadPart = -((length + 99) / 100);  // relative, in units of 100 ns
        if (due.QuadPart == 0) return true;
        if (!high_resolution_) timeBeginPeriod(1);
        const bool slept = SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE) &&
                           WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
        if (!high_resolution_) timeEndPeriod(1);
        return slept;
    }

private:
    HANDLE handle_ = nullptr;
    bool high_resolution_ = true;
};

}  // namespace

void SleepUntil(Nanoseconds time) {
    thread_local ThreadTimer timer;
    const Nanoseconds now = MonotonicNow();
    if (now >= time) return;
    // A timer that cannot be had leaves the rest to the clock.
    if (!timer.Sleep(time - now)) WaitUntil(time);
}

void WaitUntil(Nanoseconds time) {
    while (MonotonicNow() < time) RelaxWhileWaiting();
}

}  // namespace tirvo
