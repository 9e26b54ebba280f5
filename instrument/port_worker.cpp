#include "instrument/port_worker.h"

#include <utility>

#include "platform/realtime_priority.h"
#include "process/interruption.h"

namespace instrument {

PortWorker::PortWorker() : thread_([this] { Run(); }) {}

PortWorker::~PortWorker() { Stop(); }

void PortWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    posted_.notify_one();
}

void PortWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    posted_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PortWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Between two jobs, as between two sequences of words, a signal ends the work.
        if (process::TerminationSignal() != 0) continue;
        const platform::RealtimePriority realtime;  // for the job's words, as the line thread's
        job();
    }
}

}  // namespace instrument
