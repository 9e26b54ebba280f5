#include "controller/controller.h"

#include <limits>

#include "controller/line_thread.h"
#include "controller/frequency_range.h"
#include "controller/number_text.h"

namespace control {

Controller::Controller(Events events, double clock_khz)
    : clock_khz_(clock_khz), show_frequency_(events.show_frequency), refused_(events.refused),
      lines_(std::make_unique<LineThread>(std::move(events), kStartKilohertz, clock_khz)) {}

Controller::~Controller() { Unload(); }

void Controller::Load(const std::string &port_name, double kilohertz) {
    lines_->RequestOpening(port_name, false, true, &kilohertz);
}

void Controller::SelectPort(const std::string &port_name) { lines_->RequestOpening(port_name, true, true, nullptr); }

void Controller::Unload() { lines_->Close(); }

void Controller::Open(const std::string &port_name) { lines_->RequestOpening(port_name, false, false, nullptr); }

bool Controller::ApplySliders(int coarse, int medium, int fine) {
    const int coarse_and_medium = coarse + medium;
    return Store(static_cast<double>(coarse_and_medium) + static_cast<double>(fine) / 1000);
}

// A number that a double cannot hold would be taken for another frequency (an infinity or 0);
// as not a number it is refused with the range's message.
bool Controller::ApplyPreset(std::string_view text) {
    return Store(ReadPreset(text).value_or(std::numeric_limits<double>::quiet_NaN()));
}

bool Controller::ApplyFrequency(double kilohertz) { return Store(kilohertz); }

// The session's own refusal, asked before the frequency is stored: what was shown and sent last
// stays, and the line thread never gets a frequency it would refuse.
bool Controller::Store(double kilohertz) {
    if (std::string refusal = PortSession::Refusal(kilohertz, clock_khz_); !refusal.empty()) {
        Message message;
        message.text = std::move(refusal);
        if (refused_) refused_(message);
        return false;
    }
    if (!lines_->StoreFrequency(kilohertz)) return false;
    if (show_frequency_) show_frequency_(kilohertz);
    return true;
}

double Controller::Frequency() const { return lines_->StoredFrequency(); }

bool Controller::Idle() const { return lines_->Idle(); }

void Controller::WaitUntilIdle() const { lines_->WaitUntilIdle(nullptr); }

bool Controller::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    return lines_->WaitUntilIdle(&deadline);
}

}  // namespace control
