#include "controller/line_thread.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "controller/escaped_failure.h"
#include "platform/realtime_priority.h"

namespace control {

// What the callers and the line thread share, kept alive by a message's Dismiss as well.
struct LineThread::State {
    State(Events given, double start_kilohertz) : events(std::move(given)), stored(start_kilohertz) {}

    const Events events;
    mutable std::mutex mutex;
    std::condition_variable work;              // the line thread waits for something to do
    mutable std::condition_variable progress;  // callers wait for idle; a message for its dismissal

    struct Opening {
        std::string port_name;
        bool close_first = false;
        bool program = true;
    };
    std::optional<Opening> opening;  // the newest opening not yet begun
    std::optional<double> waiting;   // the newest frequency not yet sent
    double stored;
    bool running_sequence = false;
    bool closing = false;

    // The message the line thread waits on, by number, so that a late Dismiss of an earlier
    // one lets nothing go.
    unsigned long message_number = 0;
    bool message_up = false;

    bool IdleLocked() const { return !running_sequence && !opening && !waiting; }
};

// One sequence of line calls.
struct LineThread::Sequence {
    enum class Kind { kOpen, kLoad, kClose } kind = Kind::kClose;
    State::Opening opening;
    double kilohertz = 0;
};

LineThread::LineThread(Events events, double start_kilohertz, double clock_khz)
    : state_(std::make_shared<State>(std::move(events), start_kilohertz)),
      session_({[state = state_](const PortOpening &opening) {
                    if (state->events.port_opened) state->events.port_opened(opening);
                },
                [state = state_](const Message &message) { AskAndWait(state, message); }},
               clock_khz) {
    thread_ = std::thread([this] {
        try {
            Run();
        } catch (...) {
            // Nothing is taken any more; the port is given back as the closing would.
            std::fprintf(stderr, "The line thread ended early: %s\n", CurrentFailureText());
            {
                std::lock_guard lock(state_->mutex);
                state_->closing = true;
                state_->running_sequence = false;
                state_->opening.reset();
                state_->waiting.reset();
            }
            state_->progress.notify_all();
            try {
                session_.Close();
            } catch (...) {
                std::fprintf(stderr, "The port could not be closed: %s\n", CurrentFailureText());
            }
        }
    });
}

LineThread::~LineThread() { Close(); }

bool LineThread::RequestOpening(const std::string &port_name, bool close_first, bool program,
                                const double *kilohertz) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closing) return false;
        if (kilohertz != nullptr) state_->stored = *kilohertz;
        state_->opening = State::Opening{port_name, close_first, program};
    }
    state_->work.notify_one();
    return true;
}

bool LineThread::StoreFrequency(double kilohertz) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closing) return false;
        state_->stored = kilohertz;
        state_->waiting = kilohertz;
    }
    state_->work.notify_one();
    return true;
}

double LineThread::StoredFrequency() const {
    std::lock_guard lock(state_->mutex);
    return state_->stored;
}

void LineThread::Close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
        state_->opening.reset();
    }
    state_->work.notify_one();
    state_->progress.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool LineThread::Idle() const {
    std::lock_guard lock(state_->mutex);
    return state_->IdleLocked();
}

bool LineThread::WaitUntilIdle(const std::chrono::steady_clock::time_point *deadline) const {
    std::unique_lock lock(state_->mutex);
    const auto idle = [this] { return state_->IdleLocked(); };
    if (deadline == nullptr) {
        state_->progress.wait(lock, idle);
        return true;
    }
    return state_->progress.wait_until(lock, *deadline, idle);
}

void LineThread::Run() {
    for (;;) {
        const Sequence sequence = TakeNextSequence();
        try {
            RunSequence(sequence);
        } catch (...) {
            std::fprintf(stderr, "A sequence of line calls failed: %s\n", CurrentFailureText());
        }
        try {
            if (state_->events.sequence_done) state_->events.sequence_done();
        } catch (...) {
            std::fprintf(stderr, "The end of a sequence could not be handed on: %s\n", CurrentFailureText());
        }
        {
            std::lock_guard lock(state_->mutex);
            state_->running_sequence = false;
        }
        state_->progress.notify_all();
        if (sequence.kind == Sequence::Kind::kClose) return;
    }
}

// An opening first, then a frequency; the closing once nothing else waits.
LineThread::Sequence LineThread::TakeNextSequence() {
    std::unique_lock lock(state_->mutex);
    state_->work.wait(lock, [this] { return state_->opening || state_->waiting || state_->closing; });
    Sequence sequence;
    if (state_->closing) state_->opening.reset();
    if (state_->opening) {
        sequence.kind = Sequence::Kind::kOpen;
        sequence.opening = std::move(*state_->opening);
        state_->opening.reset();
    } else if (state_->waiting) {
        sequence.kind = Sequence::Kind::kLoad;
        sequence.kilohertz = *state_->waiting;
        state_->waiting.reset();
    }
    state_->running_sequence = true;
    return sequence;
}

void LineThread::RunSequence(const Sequence &sequence) {
    // For the sequence alone: between sequences the thread waits at the priority it had.
    const platform::RealtimePriority realtime;
    switch (sequence.kind) {
    case Sequence::Kind::kOpen: {
        const State::Opening &opening = sequence.opening;
        // The newest frequency when the words begin, one that came during a message included; an
        // unprogrammed opening leaves a waiting one to go out after it, from reset.
        PortSession::FrequencySource newest;
        if (opening.program) newest = [this] { return TakeNewestFrequency(); };
        session_.Open(opening.port_name, opening.close_first, newest);
        break;
    }
    case Sequence::Kind::kLoad:
        session_.Program(sequence.kilohertz);
        break;
    case Sequence::Kind::kClose:
        session_.Close();
        break;
    }
}

// The opening programs the newest frequency, so one still waiting goes along with it.
double LineThread::TakeNewestFrequency() {
    std::lock_guard lock(state_->mutex);
    state_->waiting.reset();
    return state_->stored;
}

void LineThread::AskAndWait(const std::shared_ptr<State> &state, const Message &message) {
    const Events &events = state->events;
    if (!events.message) return;
    unsigned long number = 0;
    {
        std::lock_guard lock(state->mutex);
        number = ++state->message_number;
        state->message_up = true;
    }
    const std::weak_ptr<State> weak = state;
    Dismiss dismiss = [weak, number] {
        if (const std::shared_ptr<State> shared = weak.lock()) {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->message_number == number) shared->message_up = false;
            }
            shared->progress.notify_all();
        }
    };
    try {
        events.message(message, std::move(dismiss));
    } catch (...) {
        // Nobody will dismiss it: the lines go on.
        std::lock_guard lock(state->mutex);
        state->message_up = false;
        throw;
    }
    std::unique_lock lock(state->mutex);
    state->progress.wait(lock, [&state] { return !state->message_up || state->closing; });
    state->message_up = false;
}

}  // namespace control
