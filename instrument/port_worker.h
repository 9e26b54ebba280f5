// The one thread where a server does the port's work: jobs run one at a time, in the order they
// were posted, so that every client's words reach the module in the order they were asked for,
// while the thread that posts them goes on (the SCPI server answers what needs no port). Once a
// termination signal has come no job starts: the one in progress finishes, so no word is cut
// short, and those waiting are dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace instrument {

class PortWorker {
public:
    using Job = std::function<void()>;

    PortWorker();
    ~PortWorker();
    PortWorker(const PortWorker &) = delete;
    PortWorker &operator=(const PortWorker &) = delete;

    void Post(Job job);

    // Lets the job in progress finish, drops those waiting and ends the thread; Post does nothing
    // afterwards. The destructor does it too.
    void Stop();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: started once the rest is ready
};

}  // namespace instrument
