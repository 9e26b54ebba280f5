#include "generator.h"

#include <utility>

namespace ddsctl {

Generator::Generator(Tell tell)
    : tell_(std::move(tell)), session_({{}, [this](const control::Message &message) {
                                            if (tell_) tell_(control::MessageLine(message));
                                        }}) {}

bool Generator::Open(const std::string &port) { return Finish(session_.Open(port + ":", false, control::PortSession::FrequencySource())); }

bool Generator::Program(double kilohertz) { return Finish(session_.Program(kilohertz)); }

void Generator::Close() {
    if (std::exchange(closed_, true)) return;
    session_.Close();
}

// The reason of a step that failed: its own last message, or the port's failure told before.
bool Generator::Finish(const control::SessionResult &result) {
    if (result.done) {
        failure_.clear();
    } else if (!result.messages.empty()) {
        failure_ = control::MessageLine(result.messages.back());
    } else if (!session_.PortFailure().empty()) {
        const std::string &port = session_.OpenPort();
        failure_ = control::MessageLine({port.substr(0, port.size() - 1) + " stopped working.", session_.PortFailure(),
                                         port, control::MessageKind::kPortFailed});
    } else {
        failure_ = "the port is not open";
    }
    return result.done;
}

}  // namespace ddsctl
