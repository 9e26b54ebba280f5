#include "tools/vcd_reader.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace vcd {

Dump Read(const std::string &path) {
    Dump dump;
    std::ifstream file(path);
    std::stringstream whole;
    whole << file.rdbuf();
    std::map<std::string, std::string> names;  // code -> signal
    bool definitions = true, in_dumpvars = false, stamped = false;
    std::string token;
    while (whole >> token) {
        if (definitions) {
            if (token == "$timescale") {
                std::string part;
                while (whole >> part && part != "$end") dump.timescale += (dump.timescale.empty() ? "" : " ") + part;
            } else if (token == "$var") {
                std::string type, width, code, name, end;
                whole >> type >> width >> code >> name >> end;
                if (width != "1" || end != "$end") dump.faults.push_back("unexpected $var for " + name);
                names[code] = name;
                dump.signals.push_back(name);
            } else if (token == "$enddefinitions") {
                whole >> token;
                definitions = false;
            } else if (token[0] == '$' && token != "$end" && token != "$scope" && token != "$upscope") {
                while (whole >> token && token != "$end") {  // $date, $version, $comment: skipped
                }
            }
            continue;
        }
        if (token == "$dumpvars") {
            in_dumpvars = true;
        } else if (token == "$end") {
            in_dumpvars = false;
        } else if (token[0] == '#') {
            const std::int64_t time = std::stoll(token.substr(1));
            if (stamped && time <= dump.last_time) dump.faults.push_back("time goes back or repeats: " + token);
            dump.last_time = time;
            stamped = true;
        } else if ((token[0] == '0' || token[0] == '1') && token.size() > 1) {
            const auto name = names.find(token.substr(1));
            if (name == names.end()) {
                dump.faults.push_back("undeclared code in " + token);
                continue;
            }
            if (!stamped) dump.faults.push_back("a change before the first time stamp: " + token);
            const int level = token[0] - '0';
            if (in_dumpvars) {
                dump.initial[name->second] = level;
            } else {
                dump.changes.push_back({dump.last_time, name->second, level});
            }
        } else {
            dump.faults.push_back("not understood: " + token);
        }
    }
    if (definitions) dump.faults.push_back("no $enddefinitions");
    return dump;
}

std::int64_t ShortestGap(const Dump &dump) {
    std::int64_t shortest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 1; i < dump.changes.size(); ++i) {
        shortest = std::min(shortest, dump.changes[i].time - dump.changes[i - 1].time);
    }
    return shortest;
}

}  // namespace vcd
