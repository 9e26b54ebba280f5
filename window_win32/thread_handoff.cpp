#include "window_win32/thread_handoff.h"

namespace win32 {

void ThreadHandoff::SetWindow(HWND window) {
    std::lock_guard lock(mutex_);
    window_ = window;
}

void ThreadHandoff::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(work));
    // One wake-up for each piece of work; a wake-up that finds the queue empty does nothing.
    if (window_ != nullptr) PostMessageW(window_, kHandoffMessage, 0, 0);
}

void ThreadHandoff::RunWaiting() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) return;
            work = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Work may show a modal message, whose loop takes the next wake-up: each runs in turn.
        work();
    }
}

}  // namespace win32
