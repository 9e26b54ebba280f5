// The operations of the port-line library TIRVO, as the program calls them.
//
// Nothing is bound at start-up: the library is loaded by its name at the first call of any
// operation, and each operation is looked up at its own first call and remembered. When the
// library or one of the six operations cannot be found, the report set below is called once for
// it, and that operation then does nothing (OPENCOM gives 0). LASTERROR is optional: a library
// without it is not reported, and LastError then gives "".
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

// The library's last failure, given once (LASTERROR): why the last OPENCOM failed, a warning about
// the port it opened, or why a line call on the open port failed; "" when there is none.
std::string LastError();

// Receives one sentence naming what is missing and the loader's reason.
using MissingReport = std::function<void(const std::string &message)>;
void SetMissingReport(MissingReport report);

}  // namespace portlines
