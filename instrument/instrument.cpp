#include "instrument/instrument.h"

namespace instrument {

using scpi::Error;

SweepSettings Instrument::Settings() const {
    std::lock_guard lock(settings_mutex_);
    return settings_;
}

FrequencyMode Instrument::Mode() const {
    std::lock_guard lock(settings_mutex_);
    return settings_.mode;
}

Error Instrument::ChangeSettings(const std::function<Error(SweepSettings &settings)> &change) {
    std::lock_guard lock(settings_mutex_);
    SweepSettings changed = settings_;
    const Error error = change(changed);
    if (error == Error::kNone) settings_ = std::move(changed);
    return error;
}

}  // namespace instrument
