// What the self-test tells: one line for each line and its partner, whether it follows and at what
// cost, what that makes a frequency load and the start-up take on the port, and the exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "selftest/line_check.h"

namespace selftest {

// "1.02 ms", "18.4 ms", "240 ms", "1.5 s".
std::string MillisecondsText(double milliseconds);

// "RTS → CTS: follows, 1.02 ms a change (0.98 to 1.40)", "RTS → CTS: does not follow (CTS stays
// off)", "DTR → DCD: follows 37 of 100 changes", "RTS → CTS: cannot be read: REASON".
std::string FollowingLine(const Following &following);

// The self-test's outcome for the port as it is set, with what the other way of setting the
// lines gave where it was tried.
struct CheckOutcome {
    std::string port;            // as the user named it: "COM1", "/dev/ttyUSB0"
    CheckResult result;          // every pattern, the lines set as the port's setting says
    std::string way;             // that setting: "lines=each" or "lines=both"
    std::optional<CheckResult> other_way_result;  // the modem-line patterns, set the other way
    std::string other_way;       // "lines=both" or "lines=each"
    std::string other_way_port;  // how to give the port set the other way: "/dev/ttyUSB0,lines=both"
    double kilohertz = 100;      // the frequency whose load and start-up are worked out
    double clock_khz = 50000;
};

struct CheckTelling {
    std::vector<std::string> lines;
    int status = 0;  // 0 when every line follows, 1 otherwise
};

CheckTelling TellOutcome(const CheckOutcome &outcome);

}  // namespace selftest
