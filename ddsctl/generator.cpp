#include "generator.h"

namespace ddsctl {

Generator::Generator(Tell tell)
    : controller_({{},
                   [tell](const control::Message &message, control::Dismiss dismiss) {
                       tell(message.reason.empty() ? message.text : message.text + " (" + message.reason + ")");
                       dismiss();
                   },
                   [this](const control::PortOpening &opening) { opened_ = opening.opened; },
                   {}}) {}

bool Generator::Open(const std::string &port) {
    controller_.Open(port + ":");
    // The controller's line thread has written opened_ before it is idle again.
    controller_.WaitUntilIdle();
    return opened_;
}

void Generator::Program(double kilohertz) {
    controller_.ApplyFrequency(kilohertz);
    controller_.WaitUntilIdle();
}

void Generator::Close() { controller_.Unload(); }

}  // namespace ddsctl
