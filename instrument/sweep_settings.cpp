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
        const std::size_t steps = settings.list_khz.size();
        const std::size_t dwells = settings.list_dwell_seconds.size();
        const std::size_t phases = settings.list_phase_degrees.size();
        const bool fits = (dwells == 1 || dwells == steps) && (phases <= 1 || phases == steps);
        return fits ? Error::kNone : Error::kSettingsConflict;
    }
    }
    return Error::kSettingsConflict;
}

}  // namespace instrument
