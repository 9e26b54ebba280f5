// Reads a Value Change Dump of one-bit signals, as the virtual recording port writes it, and
// says where it does not follow the format.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vcd {

struct Change {
    std::int64_t time;
    std::string signal;
    int level;
};

struct Dump {
    std::string timescale;               // "1 us"
    std::vector<std::string> signals;    // in the order they are declared
    std::map<std::string, int> initial;  // from $dumpvars
    std::vector<Change> changes;      // after $dumpvars, in file order
    std::int64_t last_time = 0;          // the last time stamp in the file
    std::vector<std::string> faults;     // a time going back, an undeclared code, a bad line
};

Dump Read(const std::string &path);

// The smallest time between two changes of any signals; a very large number for fewer than two.
std::int64_t ShortestGap(const Dump &dump);

}  // namespace vcd
