// Reading back what the recording port-line library was asked to do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/frequency_words.h"

namespace testsupport {

// A fresh file that the recording library writes to: TIRVO_RECORD names it while this lives.
class RecordingFile {
public:
    RecordingFile();
    ~RecordingFile();
    RecordingFile(const RecordingFile &) = delete;
    RecordingFile &operator=(const RecordingFile &) = delete;

    const std::string &path() const { return path_; }
    void Clear() const;
    // One line per call, in order: "OPENCOM COM1:", "DTR 0", "DELAY 0.10000000000000001", ...
    std::vector<std::string> Calls() const;

private:
    std::string path_;
};

// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const std::string &path);

// The words that a sequence of calls clocks into the chip, read the way the chip reads them:
// while DTR is 1, each rise of TXD takes one bit, the complement of RTS; DTR falling ends the
// word. Breaches of the line protocol are listed as faults: a word that is not 16 bits long, a
// line change that no pause follows, a pause other than 0.1, data changing while the clock is 1.
struct LineDecoding {
    std::vector<std::uint16_t> words;
    std::vector<std::string> faults;
};
LineDecoding DecodeWords(const std::vector<std::string> &calls);

// The calls that bring the lines to rest after an opening, before the first word.
inline const std::vector<std::string> kRestingLineCalls = {"DTR 0", "RTS 0", "TXD 0"};

// The calls that open a port and bring its lines to rest, as the window makes them at start-up
// and on a port button ("COM1:" to "COM4:").
inline std::vector<std::string> OpeningCalls(const std::string &port_name) {
    std::vector<std::string> calls = {"OPENCOM " + port_name};
    calls.insert(calls.end(), kRestingLineCalls.begin(), kRestingLineCalls.end());
    return calls;
}

// The calls of the driver's sequences, pauses and line changes: 68 and 51 a word.
constexpr std::size_t kSetFrequencyCalls = 340 + 255;
constexpr std::size_t kInitSynthesizerCalls = 476 + 357;
// The window's start-up: InitSynthesizer and two select words.
constexpr std::size_t kStartUpCalls = kInitSynthesizerCalls + 2 * (68 + 51);

// The first `count` calls, and the calls from `from` on (fewer where there are fewer).
std::vector<std::string> Head(const std::vector<std::string> &calls, std::size_t count);
std::vector<std::string> Tail(const std::vector<std::string> &calls, std::size_t from);

// The last line of a log, or "(the log is empty)" for an empty one, so that a test comparing it
// fails with that message instead of reading past the end.
std::string Last(const std::vector<std::string> &lines);

// The calls that are not DELAY, in order.
std::vector<std::string> LineCalls(const std::vector<std::string> &calls);

}  // namespace testsupport
