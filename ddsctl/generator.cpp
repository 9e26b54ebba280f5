#include "generator.h"

#include <utility>

namespace ddsctl {

namespace {

// "COM Interface Error: the reason", "COM1 stopped working: the reason".
std::string Told(const control::Message &message) {
    if (message.reason.empty()) return message.text;
    std::string text = message.text;
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + ": " + message.reason;
}

}  // namespace

Generator::Generator(Tell tell)
    : tell_(std::move(tell)),
      controller_({{},
                   [this](const control::Message &message, control::Dismiss dismiss) {
                       // A warning about the port leaves it working; anything else means that words
                       // cannot reach the module.
                       if (message.kind != control::MessageKind::kPortWarning) failed_ = true;
                       tell_(Told(message));
                       dismiss();
                   },
                   [this](const control::PortOpening &opening) { opened_ = opening.opened; },
                   {}}) {}

bool Generator::Open(const std::string &port) {
    failed_ = false;
    controller_.Open(port + ":");
    controller_.WaitUntilIdle();
    return opened_ && !failed_;
}

bool Generator::Program(double kilohertz) {
    if (failed_) return false;
    if (!controller_.ApplyFrequency(kilohertz)) {
        tell_("The frequency must be from 0 kHz up to, but not including, 25000 kHz.");
        return false;
    }
    controller_.WaitUntilIdle();
    return !failed_;
}

void Generator::Close() { controller_.Unload(); }

}  // namespace ddsctl
