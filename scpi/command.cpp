#include "scpi/command.h"

namespace scpi {

Command::Command(const char *notation_, std::vector<Parameter> parameters_, Runs runs_, Handler handler_)
    : notation(notation_), header(ReadHeaderPattern(notation_)), parameters(std::move(parameters_)), runs(runs_),
      handler(std::move(handler_)) {}

Found CommandTable::Find(const std::vector<std::string> &nodes, bool common, bool query) const {
    Found found;
    for (const Command &command : commands_) {
        switch (MatchHeader(command.header, nodes, common, query)) {
        case HeaderMatch::kMatch: return {&command, Error::kNone};
        case HeaderMatch::kSuffixOutOfRange: found.error = Error::kHeaderSuffixOutOfRange; break;
        case HeaderMatch::kNone: break;
        }
    }
    return found;
}

}  // namespace scpi
