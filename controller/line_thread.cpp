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

namespace {

// "COM1" for "COM1:", as the user knows the port.
std::string Caption(const std::string &port_name) {
    return !port_name.empty() && port_name.back() == ':' ? port_name.substr(0, port_name.size() - 1) : port_name;
}

// A message of the kind kOther: it is about no port and has no reason of the library's.
Message Plain(std::string text) {
    Message message;
    message.text = std::move(text);
    return message;
}

}  // namespace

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
    std::optional<bool> output_switch;  // the newest output switch not yet sent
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
    enum class Kind { kOpen, kLoad, kOutput, kClose } kind;
    std::string port_name;
    bool close_first = false;
    double kilohertz = 0;
    bool program = true;
    bool output_on = true;
};

Controller::LineThread::LineThread(Events events, double clock_khz)
    : clock_khz_(clock_khz), state_(std::make_shared<State>(std::move(events))) {
    portlines::SetMissingReport([state = state_](const std::string &text) { Tell(state, Plain(text)); });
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

bool Controller::LineThread::SetOutput(bool on) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closing) return false;
        state_->output_switch = on;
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
    return !state_->running_job && state_->openings.empty() && !state_->waiting && !state_->output_switch;
}

bool Controller::LineThread::WaitUntilIdle(const std::chrono::steady_clock::time_point *deadline) const {
    std::unique_lock lock(state_->mutex);
    const auto idle = [this] {
        return !state_->running_job && state_->openings.empty() && !state_->waiting && !state_->output_switch;
    };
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
                return !state_->openings.empty() || state_->waiting || state_->output_switch || state_->closing;
            });
            if (!state_->openings.empty()) {
                const State::Opening opening = state_->openings.front();
                state_->openings.pop_front();
                job = {Job::Kind::kOpen, opening.port_name, opening.close_first, 0, opening.program};
            } else if (state_->waiting) {
                job = {Job::Kind::kLoad, {}, false, *state_->waiting};
                state_->waiting.reset();
            } else if (state_->output_switch) {
                job = {Job::Kind::kOutput, {}, false, 0};
                job.output_on = *state_->output_switch;
                state_->output_switch.reset();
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
    const auto telling_failures = [this](auto &&call) {
        try {
            call();
        } catch (const std::exception &failure) {
            Tell(state_, Plain(failure.what()));
        } catch (...) {
            Tell(state_, Plain("An unexpected error occurred."));
        }
    };
    telling_failures([&] {
        switch (job.kind) {
        case Job::Kind::kOpen:
            Open(job);
            break;
        case Job::Kind::kLoad:
            if (std::exchange(unprogrammed_, false)) {
                synth::InitSynthesizer(job.kilohertz, clock_khz_, output_on_);
            } else {
                synth::SetFrequency(job.kilohertz, clock_khz_);
            }
            break;
        case Job::Kind::kOutput:
            output_on_ = job.output_on;
            synth::SetOutput(job.output_on);
            break;
        case Job::Kind::kClose:
            portlines::CLOSECOM();
            open_port_.clear();
            break;
        }
    });
    telling_failures([this] { TellPortFailure(); });
}

// Right after OPENCOM the library's text is about that opening: why it failed, or a warning
// about the port it opened. Any text later on is a line call's failure (TellPortFailure).
void Controller::LineThread::Open(const Job &job) {
    if (job.close_first) portlines::CLOSECOM();
    const bool opened = portlines::OPENCOM(job.port_name.c_str()) != 0;
    const PortOpening opening{job.port_name, opened, portlines::LastError()};
    open_port_ = opened ? job.port_name : std::string();
    port_failure_told_ = false;
    if (state_->events.port_opened) state_->events.port_opened(opening);
    if (!opened) {
        Tell(state_, {"COM Interface Error", opening.reason, job.port_name, MessageKind::kOpeningFailed});
    } else if (!opening.reason.empty()) {
        Tell(state_, {Caption(job.port_name) + " works, but not as well as it should.", opening.reason, job.port_name,
                      MessageKind::kPortWarning});
    }
    portlines::DTR(0);
    portlines::RTS(0);
    portlines::TXD(0);
    unprogrammed_ = !job.program;
    if (job.program) synth::InitSynthesizer(TakeNewest(), clock_khz_, output_on_);
}

// After each sequence on an open port: a line call that failed (an adapter pulled out) is told
// once for the opening, however often the library tells it.
void Controller::LineThread::TellPortFailure() {
    if (open_port_.empty() || port_failure_told_) return;
    std::string reason = portlines::LastError();
    if (reason.empty()) return;
    port_failure_told_ = true;
    Tell(state_, {Caption(open_port_) + " stopped working.", std::move(reason), open_port_, MessageKind::kPortFailed});
}

// The opening programs the newest frequency, so one still waiting goes along with it.
double Controller::LineThread::TakeNewest() {
    std::lock_guard lock(state_->mutex);
    state_->waiting.reset();
    return state_->stored;
}

void Controller::LineThread::Tell(const std::shared_ptr<State> &state, const Message &message) {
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
    events.message(message, std::move(dismiss));
    std::unique_lock lock(state->mutex);
    state->progress.wait(lock, [&state] { return !state->message_up || state->closing; });
    state->message_up = false;
}

}  // namespace control
