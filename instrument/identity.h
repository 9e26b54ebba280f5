// What the generator says it is: the maker and model of SCPI's *IDN? answer, and of the record
// that announces the server on the network.
#pragma once

namespace instrument {

inline constexpr const char *kMaker = "DDS";
inline constexpr const char *kModel = "DDS signal generator module";

}  // namespace instrument
