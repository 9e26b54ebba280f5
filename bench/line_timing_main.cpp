// Times the synthesizer's sequences through the port-line library on a pseudo-terminal, against
// the same library built with other pauses: each shows what a part of the library's pause buys.
//
//   line_timing_bench [--rounds N] [--busy N]
//
// --busy N runs it all beside N busy loops, processes that keep N processors busy as other work
// on the machine does. The kind "real-time" is the library's own pause on a thread that takes a
// real-time priority for each sequence where the system grants one, as the line thread does.
//
// Each kind of pause runs in a measuring process of its own (the library is loaded once per
// process). A round runs SetFrequency and then InitSynthesizer once with each kind, the kinds
// taking turns to go first, so that a change in the machine's load falls on all of them alike.
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/busy_loops.h"
#include "bench/sequence.h"
#include "bench/sequence_process.h"
#include "bench/sequence_server.h"
#include "bench/spread.h"

namespace {

using bench::Sequence;
using bench::SequenceFigures;

struct PauseKind {
    const char *name;
    const char *folder;        // where its libTIRVO.so is
    bool found_by_run_path;    // beside the benchmark, as the program finds the library
    bool realtime = false;     // each sequence at a real-time priority, where granted
};

const PauseKind kKinds[] = {
    {"library", REAL_LIBRARY_FOLDER, true},
    {"real-time", REAL_LIBRARY_FOLDER, true, true},
    {"fixed margin", FIXED_MARGIN_LIBRARY_FOLDER, false},  // the library's, without adapting
    {"slack sleep", SLACK_SLEEP_LIBRARY_FOLDER, false},    // its sleep alone, without the margin
    {"plain sleep", PLAIN_SLEEP_LIBRARY_FOLDER, false},    // nanosleep with the default slack
    {"busy-wait", BUSY_WAIT_LIBRARY_FOLDER, false},
};
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
constexpr int kBusyWait = kKindCount - 1;
constexpr Sequence kSequences[] = {Sequence::kSetFrequency, Sequence::kInitSynthesizer};

std::string LoadAverage() {
    double load[1] = {0};
    if (getloadavg(load, 1) != 1) return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", load[0]);
    return text;
}

bool SameFolder(const std::string &file, const std::string &folder) {
    std::error_code error;
    const auto file_folder = std::filesystem::canonical(file, error).parent_path();
    return !error && file_folder == std::filesystem::canonical(folder, error) && !error;
}

using Results = std::map<std::pair<int, Sequence>, std::vector<SequenceFigures>>;

template <typename Figure>
bench::Spread SpreadOf(const std::vector<SequenceFigures> &runs, Figure figure) {
    std::vector<double> figures;
    for (const SequenceFigures &run : runs) figures.push_back(figure(run));
    return bench::SpreadOf(figures);
}

std::string Format(const char *format, const bench::Spread &spread) {
    char text[96];
    std::snprintf(text, sizeof text, format, spread.median, spread.low, spread.high);
    return text;
}

// How many of the real-time kind's sequences ran at a real-time priority.
std::string Granted(const Results &results) {
    int granted = 0, runs = 0;
    for (const auto &[key, figures] : results) {
        if (!kKinds[key.first].realtime) continue;
        for (const SequenceFigures &run : figures) {
            ++runs;
            if (run.realtime) ++granted;
        }
    }
    return std::to_string(granted) + " of its " + std::to_string(runs) + " sequences";
}

void Report(const Results &results, int rounds, int busy, const std::string &load_before) {
    std::printf("Line timing on a pseudo-terminal: %d rounds, %ld processors, %d busy loops beside it, "
                "load average %s before and %s after.\n",
                rounds, sysconf(_SC_NPROCESSORS_ONLN), busy, load_before.c_str(), LoadAverage().c_str());
    std::printf("The real-time kind ran at a real-time priority in %s.\n", Granted(results).c_str());
    std::printf("Each figure: median [10th percentile, 90th percentile] over the rounds.\n");
    for (const Sequence sequence : kSequences) {
        const double ideal = bench::IdealMilliseconds(sequence) * 1e6;
        std::printf("\n%s: %d pauses of %.1f ms, ideal %.1f ms\n", bench::Name(sequence),
                    bench::Pauses(sequence), bench::kPauseMilliseconds, ideal / 1e6);
        std::printf("  %-12s %-26s %-22s %-16s %s\n", "pause", "time / ideal", "processor share",
                    "shortest pause", "against busy-wait (medians)");
        const auto &busy = results.at({kBusyWait, sequence});
        auto wall = [](const SequenceFigures &run) { return static_cast<double>(run.wall_nanoseconds); };
        auto processor = [](const SequenceFigures &run) { return static_cast<double>(run.processor_nanoseconds); };
        for (int kind = 0; kind < kKindCount; ++kind) {
            const auto &runs = results.at({kind, sequence});
            const auto time = SpreadOf(runs, [&](const SequenceFigures &run) { return run.wall_nanoseconds / ideal; });
            const auto share = SpreadOf(runs, [](const SequenceFigures &run) {
                return static_cast<double>(run.processor_nanoseconds) / run.wall_nanoseconds;
            });
            std::int64_t shortest = runs.front().shortest_pause_nanoseconds;
            for (const SequenceFigures &run : runs) shortest = std::min(shortest, run.shortest_pause_nanoseconds);
            char shortest_text[32];
            std::snprintf(shortest_text, sizeof shortest_text, "%.3f µs", shortest / 1e3);
            std::printf("  %-12s %-26s %-22s %-17s time %+.2f %%, processor time %.3f\n", kKinds[kind].name,
                        Format("%.4f [%.4f, %.4f]", time).c_str(), Format("%.3f [%.3f, %.3f]", share).c_str(),
                        shortest_text, (SpreadOf(runs, wall).median / SpreadOf(busy, wall).median - 1) * 100,
                        SpreadOf(runs, processor).median / SpreadOf(busy, processor).median);
        }
    }
}

int Measure(int rounds, int busy) {
    // A measuring process that ends early shows as a failed read, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    const std::string load_before = LoadAverage();
    // Started first, so that they hold none of the measuring processes' pipes.
    const bench::BusyLoops busy_loops(busy);
    std::vector<std::unique_ptr<bench::SequenceProcess>> processes;
    for (const PauseKind &kind : kKinds) {
        const std::optional<std::string> folder =
            kind.found_by_run_path ? std::nullopt : std::optional<std::string>(kind.folder);
        processes.push_back(std::make_unique<bench::SequenceProcess>(program, folder, kind.realtime));
        if (!SameFolder(processes.back()->library(), kind.folder)) {
            std::cerr << "line_timing_bench: the " << kind.name << " process loaded '"
                      << processes.back()->library() << "', not the library in " << kind.folder << "\n";
            return 1;
        }
    }
    Results results;
    for (int round = 0; round < rounds; ++round) {
        for (const Sequence sequence : kSequences) {
            for (int turn = 0; turn < kKindCount; ++turn) {
                const int kind = (turn + round) % kKindCount;
                const SequenceFigures figures = processes[kind]->Run(sequence);
                if (figures.pauses != bench::Pauses(sequence)) {
                    std::cerr << "line_timing_bench: " << bench::Name(sequence) << " made "
                              << figures.pauses << " pauses, not " << bench::Pauses(sequence) << "\n";
                    return 1;
                }
                results[{kind, sequence}].push_back(figures);
            }
        }
    }
    Report(results, rounds, busy, load_before);
    std::printf("\nLibraries:");
    for (int kind = 0; kind < kKindCount; ++kind) {
        std::printf("%s %s %s", kind == 0 ? "" : ",", kKinds[kind].name, processes[kind]->library().c_str());
    }
    std::printf("\n");
    return 0;
}

int Usage() {
    std::cerr << "usage: line_timing_bench [--rounds N] [--busy N]   (rounds at least 1, 60 unless given; "
                 "busy loops 0 unless given)\n";
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = 60;
    int busy = 0;
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) {
        return bench::ServeSequences(argc == 3 && std::strcmp(argv[2], "--realtime") == 0);
    }
    for (int i = 1; i < argc; ++i) {
        const bool is_rounds = std::strcmp(argv[i], "--rounds") == 0;
        if ((is_rounds || std::strcmp(argv[i], "--busy") == 0) && i + 1 < argc) {
            char *end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < (is_rounds ? 1 : 0) || value > (is_rounds ? 100000 : 1024)) return Usage();
            (is_rounds ? rounds : busy) = static_cast<int>(value);
        } else {
            return Usage();
        }
    }
    try {
        return Measure(rounds, busy);
    } catch (const std::exception &failure) {
        std::cerr << "line_timing_bench: " << failure.what() << "\n";
        return 1;
    }
}
