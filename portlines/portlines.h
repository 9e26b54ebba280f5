// The operations of the port-line library TIRVO, as the program calls them.
//
// Nothing is bound at start-up: the library is loaded by its name at the first call of any
// operation, and each operation is looked up at its own first call and remembered. When the
// library or one of the six operations cannot be found, a report is kept for it (MissingReports),
// and that operation then does nothing (OPENCOM gives 0). LASTERROR is optional: a library
// without it is not reported, and LastError then gives "".
//
// Every operation holds one process-wide lock while it runs, so several threads (two port
// sessions, say) may call them; the library itself serves one call at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The input lines and a received break (CTS, DSR, DCD, RXBREAK): 1, 0, or -1 where the port cannot
// read them (LastError says why). They came later than the others and are optional: nothing
// where the library has no such operation (it is older than they are), which is not reported.
std::optional<std::int16_t> CTS();
std::optional<std::int16_t> DSR();
std::optional<std::int16_t> DCD();
std::optional<std::int16_t> RXBREAK();

// What has been found missing so far, in order: one sentence for each, naming what is missing and
// the loader's reason. The list only grows, so each reader keeps how many it has told and tells
// the rest; any number of readers learn of the same loss.
std::vector<std::string> MissingReports();

}  // namespace portlines
