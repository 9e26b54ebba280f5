#include "controller/port_session.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "synth/driver.h"
#include "synth/word_sequences.h"
#include "controller/escaped_failure.h"
#include "controller/port_caption.h"
#include "controller/frequency_range.h"
#include "controller/startup_cost.h"
#include "portlines/portlines.h"

namespace control {

namespace {

// A message of the kind kOther: it is about no port and has no reason of the library's.
Message Plain(std::string text) {
    Message message;
    message.text = std::move(text);
    return message;
}

// Calls an event so that whatever it throws stays here: written to standard error with what it
// was about, and the step goes on.
template <typename Event, typename Argument>
void CallEvent(const Event &event, const Argument &argument, const char *about, const std::string &detail) {
    if (!event) return;
    try {
        event(argument);
    } catch (...) {
        std::fprintf(stderr, "%s \"%s\" could not be handed on: %s\n", about, detail.c_str(), CurrentFailureText());
    }
}

}  // namespace

std::string MessageLine(const Message &message) {
    if (message.reason.empty()) return message.text;
    // "COM1 stopped working." and its reason read as one clause: "COM1 stopped working: ...".
    std::string text = message.text;
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + ": " + message.reason;
}

PortSession::PortSession(SessionEvents events, double clock_khz) : events_(std::move(events)), clock_khz_(clock_khz) {}

// Right after OPENCOM the library's text is about that opening: why it failed, or a warning
// about the port it opened. Any text later on is a line call's failure (AddPortFailure).
SessionResult PortSession::Open(const std::string &port_name, bool close_first, const FrequencySource &program_with,
                                const std::string &shown_as) {
    SessionResult result;
    shown_port_ = shown_as.empty() ? PortCaption(port_name) : shown_as;
    if (close_first) portlines::CLOSECOM();
    const bool opened = portlines::OPENCOM(port_name.c_str()) != 0;
    const PortOpening opening{port_name, opened, portlines::LastError()};
    open_port_ = opened ? port_name : std::string();
    port_failure_.clear();
    told_failures_.clear();
    unprogrammed_ = false;
    registers_.Forget();
    AddMissingReports(result);
    OpenedPort(opening);
    // A warning about the port gives what the start-up words cost on it, so it waits for them;
    // an unprogrammed opening sends none and tells it at once.
    const bool warned = opened && !opening.reason.empty();
    const auto warn = [&](const std::string &reason) {
        AddMessage(result, {shown_port_ + " works, but not as well as it should.", reason, port_name,
                            MessageKind::kPortWarning});
    };
    if (!opened) {
        AddMessage(result, {"COM Interface Error", opening.reason, port_name, MessageKind::kOpeningFailed});
    } else if (warned && !program_with) {
        warn(opening.reason);
    }
    portlines::DTR(0);
    portlines::RTS(0);
    portlines::TXD(0);
    bool driven = true;
    if (program_with) {
        const double kilohertz = program_with();
        tirvo::Nanoseconds startup = 0;
        const bool refused = Refused(result, kilohertz);
        driven = !refused && RunDriver(result, [this, &result, &startup, kilohertz] {
            const tirvo::Nanoseconds start = tirvo::MonotonicNow();
            StartUp(result, kilohertz);
            startup = tirvo::MonotonicNow() - start;
        });
        // The words went out whole only where no line call failed: LASTERROR's text says which.
        if (warned) {
            const std::string failure = refused ? std::string() : portlines::LastError();
            warn(driven && failure.empty() ? NoticeWithStartupCost(opening.reason, startup, result.words)
                                           : opening.reason);
            if (!failure.empty()) AddPortFailureText(result, failure);
        }
    } else {
        unprogrammed_ = true;
    }
    AddPortFailure(result);
    AddMissingReports(result);
    result.done = opened && driven && port_failure_.empty();
    return result;
}

// The tuning word is worked out, and a refusal made, before any word goes out.
SessionResult PortSession::Program(double kilohertz) {
    SessionResult result;
    if (Refused(result, kilohertz)) return Finish(std::move(result), false);
    const bool driven = RunDriver(result, [this, &result, kilohertz] {
        if (unprogrammed_ || !registers_.Known()) return StartUp(result, kilohertz);
        const std::vector<synth::CommandWord> words = registers_.Switch(synth::TuningWord(kilohertz, clock_khz_));
        synth::SendWords(words);
        result.words += words.size();
    });
    return Finish(std::move(result), driven);
}

// InitSynthesizer, which leaves frequency register 0 at the output as the pins choose, then the
// select words that hand the choice to the select word's bits, so that every later change can
// load the register not at the output and switch to it.
void PortSession::StartUp(SessionResult &result, double kilohertz) {
    const std::vector<synth::CommandWord> words = synth::SessionStartUpWords(registers_, kilohertz, clock_khz_, output_on_);
    unprogrammed_ = false;
    synth::SendWords(words);
    result.words += words.size();
}

std::string PortSession::Refusal(double kilohertz, double clock_khz) {
    return FrequencyInRange(kilohertz, clock_khz) ? std::string() : RangeRefusal(clock_khz);
}

// A refused frequency sends nothing and leaves the chip, and what the session knows of it, as
// they were.
bool PortSession::Refused(SessionResult &result, double kilohertz) {
    std::string refusal = Refusal(kilohertz, clock_khz_);
    if (refusal.empty()) return false;
    AddMessage(result, Plain(std::move(refusal)));
    return true;
}

SessionResult PortSession::Preload(double kilohertz) {
    SessionResult result;
    if (Refused(result, kilohertz)) return Finish(std::move(result), false);
    const bool driven = RunDriver(result, [this, &result, kilohertz] {
        const std::vector<synth::CommandWord> words = registers_.Preload(synth::TuningWord(kilohertz, clock_khz_));
        synth::SendWords(words);
        result.words = words.size();
    });
    return Finish(std::move(result), driven);
}

SessionResult PortSession::Finish(SessionResult result, bool driven) {
    AddPortFailure(result);
    AddMissingReports(result);
    result.done = driven && !open_port_.empty() && port_failure_.empty();
    return result;
}

SessionResult PortSession::SetOutput(bool on) {
    SessionResult result;
    output_on_ = on;
    const bool driven = RunDriver(result, [on] { synth::SetOutput(on); });
    if (driven) result.words = 1;
    return Finish(std::move(result), driven);
}

SessionResult PortSession::Close() {
    SessionResult result;
    portlines::CLOSECOM();
    open_port_.clear();
    port_failure_.clear();
    told_failures_.clear();
    unprogrammed_ = false;
    registers_.Forget();
    AddMissingReports(result);
    result.done = true;
    return result;
}

void PortSession::AddMessage(SessionResult &result, Message message) {
    result.messages.push_back(message);
    CallEvent(events_.message, message, "The message", MessageLine(message));
}

void PortSession::OpenedPort(const PortOpening &opening) {
    CallEvent(events_.port_opened, opening, "The result of opening", opening.port_name);
}

void PortSession::AddMissingReports(SessionResult &result) {
    const std::vector<std::string> reports = portlines::MissingReports();
    while (missing_told_ < reports.size()) AddMessage(result, Plain(reports[missing_told_++]));
}

// After each sequence on an open port: a text of the library's is a line call that failed (an
// adapter pulled out). The port has failed from then on; each reason is told once an opening.
void PortSession::AddPortFailure(SessionResult &result) {
    if (open_port_.empty()) return;
    AddPortFailureText(result, portlines::LastError());
}

void PortSession::AddPortFailureText(SessionResult &result, std::string reason) {
    if (open_port_.empty()) return;
    if (reason.empty()) return;
    port_failure_ = reason;
    if (!told_failures_.insert(reason).second) return;
    AddMessage(result, {shown_port_ + " stopped working.", std::move(reason), open_port_, MessageKind::kPortFailed});
}

bool PortSession::RunDriver(SessionResult &result, const std::function<void()> &sequence) {
    try {
        sequence();
        return true;
    } catch (const std::exception &failure) {
        AddMessage(result, Plain(failure.what()));
    } catch (...) {
        AddMessage(result, Plain("An unexpected error occurred."));
    }
    return false;
}

}  // namespace control
