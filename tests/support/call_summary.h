// The calls of a recording told as a short story, so that a test can compare whole runs of
// sequences at once: OPENCOM, CLOSECOM and messages as they are, the three lines set to 0 after
// an opening as they are, and each run of command words in between as one entry "words 306E
// 2112 ..." (with "fault ..." entries after it where the run breaks the line protocol).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> Summary(const std::vector<std::string> &calls);

// The entry of Summary for a run of these words.
std::string WordsEntry(const std::vector<std::uint16_t> &words);

// The entries of an opening of `port`, which are its calls as they are: with CLOSECOM first where
// `close_first`, OPENCOM, the message where `fails`, then the lines brought to rest.
std::vector<std::string> OpeningEntries(const std::string &port, bool close_first, bool fails);

}  // namespace testsupport
