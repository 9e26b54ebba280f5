// Keys on the coarse slider of the real window, on a virtual synthesizer whose line changes cost
// 0, 0.25 and 1 ms each (the last as on a USB serial adapter): a burst of 40 Right-arrow presses
// 3 ms apart, and an arrow held for 3 s at 30 repeats a second.
//
//   window_keys_bench [--rounds N] [--held-seconds S]
//
// For each it prints the frequency loads sent, the time from the last key until the lines are
// idle (against the time of two frequency changes at that cost), the longest time the window went without
// answering a screen reader's question, and the longest a key waited; the median and the worst
// over the rounds.
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/key_run.h"

namespace {

constexpr double kLineCosts[] = {0, 0.25, 1};
// A frequency change, five words: 340 pauses of 0.1 ms and 255 line changes.
double ChangeMilliseconds(double line_cost) { return 340 * 0.1 + 255 * line_cost; }

struct Pattern {
    std::string name;
    bench::KeyPattern keys;
};

double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const std::size_t middle = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

double Worst(const std::vector<double> &figures) { return *std::max_element(figures.begin(), figures.end()); }

template <typename Figure>
std::string MedianAndWorst(const std::vector<bench::KeyFigures> &runs, Figure figure, const char *format) {
    std::vector<double> figures;
    for (const bench::KeyFigures &run : runs) figures.push_back(figure(run));
    char text[64];
    std::snprintf(text, sizeof text, format, Median(figures), Worst(figures));
    return text;
}

int Usage() {
    std::fprintf(stderr, "usage: window_keys_bench [--rounds N] [--held-seconds S]\n");
    return 2;
}

}  // namespace

int main(int argc, char *argv[]) {
    int rounds = 3;
    double held_seconds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--held-seconds") == 0 && i + 1 < argc) {
            held_seconds = std::atof(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (rounds < 1 || !(held_seconds > 0)) return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    char pattern_folder[] = "/tmp/dds-keys-XXXXXX";
    if (mkdtemp(pattern_folder) == nullptr) return 1;
    const std::string folder = pattern_folder;

    const int held_keys = std::max(1, static_cast<int>(held_seconds * 30));
    const Pattern patterns[] = {
        {"burst of 40 keys, 3 ms apart", {40, 3}},
        {"key held " + std::to_string(held_keys / 30.0).substr(0, 4) + " s, 30 a second", {held_keys, 1000.0 / 30}},
    };

    std::printf("Keys on the coarse slider of the window, on a virtual synthesizer; %d rounds, "
                "median [worst].\n", rounds);
    std::printf("%-30s %-12s %-12s %-26s %-14s %-20s %s\n", "keys", "line change", "loads sent",
                "lines quiet after last key", "2 changes", "window unanswered", "key waited");
    for (const Pattern &pattern : patterns) {
        for (const double cost : kLineCosts) {
            std::vector<bench::KeyFigures> runs;
            for (int round = 0; round < rounds; ++round) runs.push_back(bench::RunKeys(pattern.keys, cost, folder));
            char cost_text[16], goal_text[16];
            std::snprintf(cost_text, sizeof cost_text, "%g ms", cost);
            std::snprintf(goal_text, sizeof goal_text, "%.0f ms", 2 * ChangeMilliseconds(cost));
            const std::string loads =
                MedianAndWorst(runs, [](const auto &run) { return double(run.loads_sent); }, "%.0f [%.0f]");
            const std::string quiet =
                MedianAndWorst(runs, [](const auto &run) { return run.lines_quiet_after; }, "%.0f ms [%.0f]");
            const std::string unanswered =
                MedianAndWorst(runs, [](const auto &run) { return run.longest_unanswered; }, "%.1f ms [%.1f]");
            const std::string key_wait =
                MedianAndWorst(runs, [](const auto &run) { return run.longest_key_wait; }, "%.1f ms [%.1f]");
            std::printf("%-30s %-12s %-12s %-26s %-14s %-20s %s\n", pattern.name.c_str(), cost_text, loads.c_str(),
                        quiet.c_str(), goal_text, unanswered.c_str(), key_wait.c_str());
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
