#include "line_thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "driver.h"
#include "portlines.h"

namespace control {

// What the callers and the line thread share, kept alive by a message's Dismiss as well.
struct Controller::LineThread::State {
    explicit State(Events given) : events(std::move(given)) {}

    const Events events;
    mutable std::mutex mutex;
    std::condition_variable work;                // the line thread waits for something to do
    mutable std::condition_variable progress;    // callers wait for idle; a message for its dismissal

    struct Opening {
        std::string port_name;
        bool close_first;
        bool program = true;
    };
    std::deque<Opening> openings;
    std::optional<double> waiting;  // the newest frequency not yet sent
    double stored = kStartKilohertz;
    bool running_job = false;
    bool closing = false;

    // The message the line thread waits on, by number, so that a late Dismiss of an earlier
    // one lets nothing go.
    unsigned long message_number = 0;
    bool message_up = false;
};

// One sequence of line calls.
struct Controller::LineThread::Job {
    enum class Kind { kOpen, kLoad, kClose } kind;
    std::string port_name;
    bool close_first = false;
    double kilohertz = 0;
    bool program = true;
};

Controller::LineThread::LineThread(Events events) : state_(std::make_shared<State>(std::move(events))) {
    portlines::SetMissingReport([state = state_](const std::string &message) { Tell(state, message); });
    thread_ = std::thread([this] { Run(); });
}

Controller::LineThread::~LineThread() { Close(); }

bool Controller::LineThread::Open(const std::string &port_name, bool close_first, const double *kilohertz) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closing) return false;
        if (kilohertz != nullptr) state_->stored = *kilohertz;
        state_->openings.push_back({port_name, close_first});
    }
    state_->work.notify_one();
    return true;
}

bool Controller::LineThread::Store(double kilohertz) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closing) return false;
        state_->stored = kilohertz;
        state_->waiting = kilohertz;
    }
    state_->work.notify_one();
    return true;
}

bool Controller::LineThread::OpenUnprogrammed(const std::string &port_name) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closing) return false;
        state_->openings.push_back({port_name, false, false});
    }
    state_->work.notify_one();
    return true;
}

double Controller::LineThread::Stored() const {
    std::lock_guard lock(state_->mutex);
    return state_->stored;
}

void Controller::LineThread::Close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
    }
    state_->work.notify_one();
    state_->progress.notify_all();
    if (thread_.joinable()) {
        thread_.join();
        portlines::SetMissingReport(nullptr);
    }
}

bool Controller::LineThread::Idle() const {
    std::lock_guard lock(state_->mutex);
    return !state_->running_job && state_->openings.empty() && !state_->waiting;
}

bool Controller::LineThread::WaitUntilIdle(const std::chrono::steady_clock::time_point *deadline) const {
    std::unique_lock lock(state_->mutex);
    const auto idle = [this] { return !state_->running_job && state_->openings.empty() && !state_->waiting; };
    if (deadline == nullptr) {
        state_->progress.wait(lock, idle);
        return true;
    }
    return state_->progress.wait_until(lock, *deadline, idle);
}

void Controller::LineThread::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(state_->mutex);
            state_->work.wait(lock, [this] {
                return !state_->openings.empty() || state_->waiting || state_->closing;
            });
            if (!state_->openings.empty()) {
                const State::Opening opening = state_->openings.front();
                state_->openings.pop_front();
                job = {Job::Kind::kOpen, opening.port_name, opening.close_first, 0, opening.program};
            } else if (state_->waiting) {
                job = {Job::Kind::kLoad, {}, false, *state_->waiting};
                state_->waiting.reset();
            } else {
                job = {Job::Kind::kClose, {}, false, 0};
            }
            state_->running_job = true;
        }
        Perform(job);
        if (state_->events.sequence_done) state_->events.sequence_done();
        {
            std::lock_guard lock(state_->mutex);
            state_->running_job = false;
        }
        state_->progress.notify_all();
        if (job.kind == Job::Kind::kClose) return;
    }
}

void Controller::LineThread::Perform(const Job &job) {
    try {
        switch (job.kind) {
        case Job::Kind::kOpen: {
            if (job.close_first) portlines::CLOSECOM();
            const bool opened = portlines::OPENCOM(job.port_name.c_str()) != 0;
            if (state_->events.port_opened) state_->events.port_opened({job.port_name, opened});
            if (!opened) Tell(state_, "COM Interface Error");
            portlines::DTR(0);
            portlines::RTS(0);
            portlines::TXD(0);
            unprogrammed_ = !job.program;
            if (job.program) synth::InitSynthesizer(TakeNewest());
            break;
        }
        case Job::Kind::kLoad:
            if (std::exchange(unprogrammed_, false)) {
                synth::InitSynthesizer(job.kilohertz);
            } else {
                synth::SetFrequency(job.kilohertz);
            }
            break;
        case Job::Kind::kClose:
            portlines::CLOSECOM();
            break;
        }
    } catch (const std::exception &failure) {
        Tell(state_, failure.what());
    } catch (...) {
        Tell(state_, "An unexpected error occurred.");
    }
}

// The opening programs the newest frequency, so one still waiting goes along with it.
double Controller::LineThread::TakeNewest() {
    std::lock_guard lock(state_->mutex);
    state_->waiting.reset();
    return state_->stored;
}

void Controller::LineThread::Tell(const std::shared_ptr<State> &state, const std::string &text) {
    if (!state->events.message) return;
    unsigned long number = 0;
    {
        std::lock_guard lock(state->mutex);
        number = ++state->message_number;
        state->message_up = true;
    }
    const std::weak_ptr<State> weak = state;
    state->events.message(text, [weak, number] {
        if (const std::shared_ptr<State> shared = weak.lock()) {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->message_number == number) shared->message_up = false;
            }
            shared->progress.notify_all();
        }
    });
    std::unique_lock lock(state->mutex);
    state->progress.wait(lock, [&state] { return !state->message_up || state->closing; });
    state->message_up = false;
}

}  // namespace control
