#include "instrument/sweep_settings.h"

namespace instrument {

using scpi::Error;

Error RunConflict(const SweepSettings &settings) {
    switch (settings.mode) {
    case FrequencyMode::kFixed: return Error::kSettingsConflict;
    case FrequencyMode::kSweep:
        if (settings.sweep.spacing == steps::Spacing::kLogarithmic && (settings.sweep.start_khz <= 0 || settings.sweep.stop_khz <= 0)) {
            return Error::kSettingsConflict;
        }
        return Error::kNone;
    case FrequencyMode::kList: {
        const std::size_t dwells = settings.list_dwell_seconds.size();
        return dwells == 1 || dwells == settings.list_khz.size() ? Error::kNone : Error::kSettingsConflict;
    }
    }
    return Error::kSettingsConflict;
}

}  // namespace instrument
