// The server's port worker at a termination signal: the job in progress finishes, and none of
// those waiting starts. The signal is one for the whole process, so each case runs in a child.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "instrument/port_worker.h"
#include "process/interruption.h"

namespace {

// Whether the jobs waiting behind the one in progress when the signal came ran: 0 when they did not.
int WaitingJobsRunAfterASignal() {
    instrument::PortWorker worker;
    std::promise<void> started;
    std::promise<void> let_go;
    std::shared_future<void> released = let_go.get_future().share();
    std::atomic<int> ran_in_progress{0};
    std::atomic<int> ran_waiting{0};
    worker.Post([&] {
        started.set_value();
        released.wait();
        ++ran_in_progress;
    });
    started.get_future().wait();
    // The last waiting job holds `passed`: once the worker has gone past it, run or dropped, it is gone.
    auto passed = std::make_shared<int>(0);
    const std::weak_ptr<int> last = passed;
    for (int k = 0; k < 3; ++k) {
        worker.Post([&ran_waiting, passed] { ++ran_waiting; });
    }
    passed.reset();
    process::EndAsAtASignal(SIGTERM);
    let_go.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!last.expired() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool gone_past = last.expired();
    worker.Stop();
    if (ran_in_progress != 1) return 2;
    if (!gone_past) return 3;
    return ran_waiting == 0 ? 0 : 1;
}

TEST(PortWorkerDeathTest, AfterASignalFinishesTheJobInProgressAndStartsNoneWaiting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 1: a waiting job ran; 2: the job in progress did not finish; 3: the worker never got past them.
    EXPECT_EXIT(std::_Exit(WaitingJobsRunAfterASignal()), testing::ExitedWithCode(0), "");
}

}  // namespace
