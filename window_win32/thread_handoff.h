// Hands work from the controller's line thread to the window's thread: the work waits in a queue,
// and a message posted to the window wakes its thread, which runs all that waits, in order. The
// line thread never waits for the window here.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace win32 {

// The message that tells the window work is waiting.
constexpr UINT kHandoffMessage = WM_APP + 1;

class ThreadHandoff {
public:
    void SetWindow(HWND window);
    // From any thread.
    void Post(std::function<void()> work);
    // On the window's thread, when kHandoffMessage comes.
    void RunWaiting();

private:
    std::mutex mutex_;
    HWND window_ = nullptr;
    std::deque<std::function<void()>> waiting_;
};

}  // namespace win32
