#include "generator.h"

#include <utility>

namespace ddsctl {

Generator::Generator(Tell tell, double clock_khz)
    : controller_({{},
                   [this, tell](const control::Message &message, control::Dismiss dismiss) {
                       if (message.kind == control::MessageKind::kPortFailed) port_gone_ = true;
                       if (message.kind == control::MessageKind::kOther) failed_ = true;
                       tell(message.reason.empty() ? message.text : message.text + " (" + message.reason + ")");
                       dismiss();
                   },
                   [this](const control::PortOpening &opening) { opened_ = opening.opened; },
                   {}},
                  clock_khz) {}

bool Generator::Open(const std::string &port) {
    controller_.Open(port + ":");
    // The controller's line thread has written opened_ before it is idle again.
    controller_.WaitUntilIdle();
    failed_ = false;
    port_gone_ = false;
    return opened_;
}

bool Generator::Program(double kilohertz) {
    if (!controller_.ApplyFrequency(kilohertz)) return false;
    return Finish();
}

bool Generator::SetOutput(bool on) {
    output_on_ = on;
    controller_.SetOutput(on);
    return Finish();
}

// The line thread has written failed_ before it is idle again.
bool Generator::Finish() {
    controller_.WaitUntilIdle();
    return !std::exchange(failed_, false) && !port_gone_;
}

void Generator::Close() { controller_.Unload(); }

}  // namespace ddsctl
