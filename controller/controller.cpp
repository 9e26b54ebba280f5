#include "controller/controller.h"

#include "controller/line_thread.h"
#include "controller/preset_range.h"

namespace control {

Controller::Controller(Events events, double clock_khz)
    : clock_khz_(clock_khz), show_frequency_(events.show_frequency),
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
    const double kilohertz = static_cast<double>(coarse_and_medium) + static_cast<double>(fine) / 1000;
    if (!PresetInRange(kilohertz, clock_khz_)) return false;
    return Store(kilohertz);
}

bool Controller::ApplyPreset(std::string_view text) {
    const std::optional<double> kilohertz = ReadPreset(text, clock_khz_);
    return kilohertz && Store(*kilohertz);
}

bool Controller::ApplyFrequency(double kilohertz) {
    // Refused before it is stored: what was shown and sent last stays.
    if (!PresetInRange(kilohertz, clock_khz_)) return false;
    return Store(kilohertz);
}

bool Controller::Store(double kilohertz) {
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
