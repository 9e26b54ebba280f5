#include "instrument/generator.h"

#include <utility>

namespace instrument {

Generator::Generator(MessageWriter write_message, double clock_khz, std::string shown_port)
    : write_message_(std::move(write_message)),
      shown_port_(std::move(shown_port)),
      session_({{}, [this](const control::Message &message) {
                    if (write_message_) write_message_(control::MessageLine(message));
                }},
               clock_khz) {}

bool Generator::Open(const std::string &port) {
    closed_ = false;
    return Finish(session_.Open(port + ":", false, control::PortSession::FrequencySource(), shown_port_));
}

// Once the port has stopped working, no more words are sent to it: the command line has told the
// failure and every later step gives false, so nothing is claimed for words that cannot go out.
bool Generator::Program(double kilohertz) {
    if (!session_.PortFailure().empty()) return false;
    return Finish(session_.Program(kilohertz));
}

bool Generator::Preload(double kilohertz) {
    if (!session_.PortFailure().empty()) return false;
    return Finish(session_.Preload(kilohertz));
}

bool Generator::SetPhase(double degrees) {
    if (!session_.PortFailure().empty()) return false;
    return Finish(session_.SetPhase(degrees));
}

bool Generator::ProgramWithPhase(double kilohertz, double degrees) {
    if (!session_.PortFailure().empty()) return false;
    return Finish(session_.ProgramWithPhase(kilohertz, degrees));
}

bool Generator::PreloadWithPhase(double kilohertz, double degrees) {
    if (!session_.PortFailure().empty()) return false;
    return Finish(session_.PreloadWithPhase(kilohertz, degrees));
}

bool Generator::SetOutput(bool on) {
    if (!session_.PortFailure().empty()) return false;
    return Finish(session_.SetOutput(on));
}

void Generator::Close() {
    if (std::exchange(closed_, true)) return;
    session_.Close();
}

// The reason of a step that failed: its own last message; else what failed before it, for a step
// on a port that failed or did not open tells nothing new.
bool Generator::Finish(const control::SessionResult &result) {
    last_words_ = result.words;
    if (result.done) {
        failure_.clear();
    } else if (!result.messages.empty()) {
        failure_ = control::MessageLine(result.messages.back());
    } else if (failure_.empty()) {
        failure_ = "the port is not open";  // Program before any Open
    }
    return result.done;
}

}  // namespace instrument
