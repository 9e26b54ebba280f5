// The two sequences that the benchmark times, and what one run of either gives.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

enum class Sequence { kSetFrequency, kInitSynthesizer };

constexpr int kPausesPerWord = 68;
constexpr double kPauseMilliseconds = 0.1;

inline int Words(Sequence sequence) { return sequence == Sequence::kSetFrequency ? 5 : 7; }
inline int Pauses(Sequence sequence) { return Words(sequence) * kPausesPerWord; }
// The time of the sequence's pauses alone: 34.0 ms and 47.6 ms.
inline double IdealMilliseconds(Sequence sequence) { return Pauses(sequence) * kPauseMilliseconds; }
inline const char *Name(Sequence sequence) {
    return sequence == Sequence::kSetFrequency ? "SetFrequency" : "InitSynthesizer";
}
inline const char *Command(Sequence sequence) {
    return sequence == Sequence::kSetFrequency ? "set" : "init";
}

struct SequenceFigures {
    std::int64_t wall_nanoseconds = 0;
    std::int64_t processor_nanoseconds = 0;  // of the thread that ran the sequence
    std::int64_t shortest_pause_nanoseconds = 0;
    int pauses = 0;
    bool realtime = false;  // whether the thread ran the sequence at a real-time priority
};

}  // namespace bench
