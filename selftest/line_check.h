// The self-test's measurement: each output line changed many times in the patterns a command word
// makes, and its partner read back after each change, with how long that took.
//
// A pattern changes its lines between off and on, `changes` times (a bound on the changes, not a
// duration), after setting every output off and the held line on:
//   DTR alone            watched by DSR and DCD
//   RTS alone            watched by CTS
//   DTR and RTS together watched by DSR, DCD and CTS
//   RTS, DTR held on     watched by CTS (the change that some drivers lose)
//   TXD (the break)      watched by RXD, as a received break
// A change's cost is the time from the first set call to the reading that shows it. An input that
// has not shown a change within kChangeTimeoutMs has missed it; one that misses kMissesToGiveUp
// changes in a row is no longer waited for, so a line that does not follow costs little time.
#pragma once

#include <string>
#include <vector>

#include "selftest/loopback_lines.h"

namespace selftest {

inline constexpr double kChangeTimeoutMs = 250;
inline constexpr int kMissesToGiveUp = 3;
inline constexpr int kChangesPerPattern = 100;

enum class Pattern { kDtrAlone, kRtsAlone, kTogether, kRtsWithDtrOn, kBreak };

// The patterns of the whole check, and those that set DTR and RTS alone.
std::vector<Pattern> AllPatterns();
std::vector<Pattern> ModemLinePatterns();

// How one input followed the changes of one pattern.
struct Following {
    Pattern pattern = Pattern::kDtrAlone;
    Input input = Input::kCts;
    int changes = 0;   // the changes made while it was watched
    int followed = 0;  // of those, the ones it showed in time
    std::vector<double> costs_ms;  // of each change it followed, in order
    bool seen_on = false;          // among its readings
    bool seen_off = false;
    std::string unreadable;        // why it could not be read; "" when it could
    bool Follows() const { return unreadable.empty() && changes > 0 && followed == changes; }
};

struct CheckResult {
    std::vector<Following> followings;  // in the order of the patterns, then of their inputs
    bool stopped = false;               // ended by Stopped() before its last change
};

CheckResult RunCheck(LoopbackLines &lines, const std::vector<Pattern> &patterns, int changes = kChangesPerPattern);

// Of a set of costs (not empty).
struct CostSpread {
    double least_ms = 0;
    double median_ms = 0;
    double most_ms = 0;
};
CostSpread SpreadOf(std::vector<double> costs_ms);

}  // namespace selftest
