// The Windows library's pause in the driver's real sequences: SetFrequency and InitSynthesizer
// through TIRVO.dll on COM1 (a virtual synthesizer, as TIRVO_COM1 names it), under Wine or on
// Windows. For each sequence it prints the time as a ratio to the ideal (the pauses alone), the
// processor share (the thread's processor time over the wall time) and the shortest single pause,
// as the median and the 10th and 90th percentiles over the rounds.
//   windows_pause_bench.exe [--rounds N]      (scripts/windows-pause-bench runs it under Wine)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "synth/driver.h"
#include "tirvo/monotonic_clock.h"
#include "bench/pause_timing.h"
#include "portlines/portlines.h"
#include "bench/sequence.h"
#include "bench/spread.h"

namespace {

std::int64_t ThreadProcessorNanoseconds() {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    const auto hundreds = [](const FILETIME &time) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (hundreds(kernel) + hundreds(user)) * 100;
}

bench::SequenceFigures RunOnce(bench::Sequence sequence, double kilohertz) {
    bench::ResetPauseTiming();
    const std::int64_t processor_start = ThreadProcessorNanoseconds();
    const tirvo::Nanoseconds start = tirvo::MonotonicNow();
    if (sequence == bench::Sequence::kSetFrequency) {
        synth::SetFrequency(kilohertz);
    } else {
        synth::InitSynthesizer(kilohertz);
    }
    bench::SequenceFigures figures;
    figures.wall_nanoseconds = tirvo::MonotonicNow() - start;
    figures.processor_nanoseconds = ThreadProcessorNanoseconds() - processor_start;
    const bench::PauseTiming pauses = bench::CurrentPauseTiming();
    figures.shortest_pause_nanoseconds = pauses.shortest_nanoseconds;
    figures.pauses = pauses.count;
    return figures;
}

void PrintSpread(const char *label, const bench::Spread &spread, const char *format) {
    std::printf("  %-16s ", label);
    std::printf(format, spread.median);
    std::printf(" [");
    std::printf(format, spread.low);
    std::printf(", ");
    std::printf(format, spread.high);
    std::printf("]\n");
}

}  // namespace

int main(int argc, char *argv[]) {
    int rounds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: windows_pause_bench [--rounds N]\n");
            return 2;
        }
    }
    if (portlines::OPENCOM("COM1:") == 0) {
        std::fprintf(stderr, "windows_pause_bench: COM1 does not open: %s\n", portlines::LastError().c_str());
        return 1;
    }
    portlines::DTR(0);
    portlines::RTS(0);
    portlines::TXD(0);
    synth::InitSynthesizer(100);  // the library's pause learns its margin here, as at a start-up

    for (const bench::Sequence sequence : {bench::Sequence::kSetFrequency, bench::Sequence::kInitSynthesizer}) {
        const double ideal = bench::IdealMilliseconds(sequence) * 1e6;
        std::vector<double> times, shares;
        std::int64_t shortest = INT64_MAX;
        for (int round = 0; round < rounds; ++round) {
            const bench::SequenceFigures run = RunOnce(sequence, 1000 + round);
            times.push_back(static_cast<double>(run.wall_nanoseconds) / ideal);
            shares.push_back(static_cast<double>(run.processor_nanoseconds) / static_cast<double>(run.wall_nanoseconds));
            shortest = std::min(shortest, run.shortest_pause_nanoseconds);
        }
        std::printf("%s: %d pauses of %.1f ms, ideal %.1f ms, %d rounds\n", bench::Name(sequence),
                    bench::Pauses(sequence), bench::kPauseMilliseconds, ideal / 1e6, rounds);
        PrintSpread("time / ideal", bench::SpreadOf(times), "%.4f");
        PrintSpread("processor share", bench::SpreadOf(shares), "%.3f");
        std::printf("  %-16s %.3f us\n", "shortest pause", static_cast<double>(shortest) / 1e3);
    }
    portlines::CLOSECOM();
    return 0;
}
