// The six operations of the port-line library TIRVO, as the program calls them.
//
// Nothing is bound at start-up: the library is loaded by its name at the first call of any
// operation, and each operation is looked up at its own first call and remembered. When the
// library or an operation cannot be found, the report set below is called once for it, and that
// operation then does nothing (OPENCOM gives 0).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace portlines {

std::int16_t OPENCOM(const char *name);
void CLOSECOM();
void DTR(std::int16_t level);
void RTS(std::int16_t level);
void TXD(std::int16_t level);
void DELAY(double duration);

// Receives one sentence naming what is missing and the loader's reason.
using MissingReport = std::function<void(const std::string &message)>;
void SetMissingReport(MissingReport report);

}  // namespace portlines
