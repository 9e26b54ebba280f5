// Where every front end starts: the window opens this port and programs this frequency, and the
// SCPI server's *RST and DEFault return to the frequency.
#pragma once

namespace control {

inline constexpr const char *kStartPort = "COM1:";
inline constexpr double kStartKilohertz = 100;

}  // namespace control
