#include "tests/support/call_summary.h"

#include <cstdio>

#include "tests/support/call_log.h"

namespace testsupport {

namespace {

bool IsLineOrPause(const std::string &call) {
    for (const char *operation : {"DTR ", "RTS ", "TXD ", "DELAY "}) {
        if (call.rfind(operation, 0) == 0) return true;
    }
    return false;
}

void AddRun(std::vector<std::string> &story, std::vector<std::string> &run) {
    if (run.empty()) return;
    const LineDecoding decoded = DecodeWords(run);
    story.push_back(WordsEntry(decoded.words));
    for (const std::string &fault : decoded.faults) story.push_back("fault " + fault);
    run.clear();
}

}  // namespace

std::string WordsEntry(const std::vector<std::uint16_t> &words) {
    std::string entry = "words";
    for (const std::uint16_t word : words) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %04X", word);
        entry += hex;
    }
    return entry;
}

std::vector<std::string> Summary(const std::vector<std::string> &calls) {
    std::vector<std::string> story, run;
    for (std::size_t at = 0; at < calls.size(); ++at) {
        if (IsLineOrPause(calls[at])) {
            run.push_back(calls[at]);
            continue;
        }
        AddRun(story, run);
        story.push_back(calls[at]);
        if (calls[at].rfind("OPENCOM ", 0) != 0) continue;
        // The message of a failed opening comes between OPENCOM and the lines.
        if (at + 1 < calls.size() && calls[at + 1].rfind("MESSAGE ", 0) == 0) story.push_back(calls[++at]);
        for (const std::string &line : kRestingLineCalls) {
            if (at + 1 < calls.size() && calls[at + 1] == line) story.push_back(calls[++at]);
        }
    }
    AddRun(story, run);
    return story;
}

std::vector<std::string> OpeningEntries(const std::string &port, bool close_first, bool fails) {
    std::vector<std::string> entries = OpeningCalls(port);
    if (fails) entries.insert(entries.begin() + 1, "MESSAGE COM Interface Error");
    if (close_first) entries.insert(entries.begin(), "CLOSECOM");
    return entries;
}

}  // namespace testsupport
