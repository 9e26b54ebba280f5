#include "sweep_settings.h"

namespace scpi {

Error RunConflict(const SweepSettings &settings) {
    switch (settings.mode) {
    case FrequencyMode::kFixed: return Error::kSettingsConflict;
    case FrequencyMode::kSweep:
        if (settings.spacing == SweepSpacing::kLogarithmic && (settings.start_khz <= 0 || settings.stop_khz <= 0)) {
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

}  // namespace scpi
