// Port buttons pressed quickly on the real program, then the program closed: the four ports are
// virtual synthesizers whose line changes cost 1 ms each (as on a USB serial adapter), so one
// opening with its InitSynthesizer keeps the lines busy for about 0.4 s.
//
//   port_buttons_bench [--rounds N] [--program DDS]
//
// --program runs another build of dds (an older one, to compare); by default the one built here.
// Each round starts `dds` on a virtual X server of its own, waits for its start-up, clicks the
// port buttons 10 times, 30 ms apart (COM2, COM3, COM4, COM1, ... through the pointer, as a
// person clicks), and right after the last click sends the termination signal, which closes the
// window as its close button does. It prints the openings that reached the chips after the
// start-up one, how long the clicks took, and the time from the signal until the program has
// ended; the median and the worst over the rounds.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testbed/virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPresses = 10;
constexpr double kSpacingSeconds = 0.03;
constexpr const char *kLineCost = "1ms";

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Polls until `done` or 20 s; whether it came.
bool WaitFor(const std::function<bool()> &done) {
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int LinesWith(const std::string &path, const char *text) {
    std::ifstream file(path);
    int count = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}

std::string CommandOutput(const std::string &command) {
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

// The middle of port button n (1 to 4) in the window, in pixels: the layout's twips / 15.
struct Point {
    int x, y;
};
Point PortButtonMiddle(int number) {
    const int lefts[] = {240, 1440, 2640, 3840};
    const int widths[] = {735, 735, 735, 855};
    return {(lefts[number - 1] + widths[number - 1] / 2) / 15, (3000 + 375 / 2) / 15};
}

struct RoundFigures {
    int openings_after_start = 0;
    double clicks_took = 0;   // ms from the first click's start to the last one's end
    double closed_after = 0;  // ms from the signal until the program ended
    bool ok = false;
};

pid_t StartProgram(const std::string &program, const std::string &display, const std::string &folder) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    for (int port = 1; port <= 4; ++port) {
        const std::string setting =
            std::string("sim@") + kLineCost + ":" + folder + "/com" + std::to_string(port) + ".log";
        setenv(("TIRVO_COM" + std::to_string(port)).c_str(), setting.c_str(), 1);
    }
    const std::string errors = folder + "/errors.txt";
    if (std::freopen(errors.c_str(), "w", stderr) == nullptr) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
    _exit(127);
}

RoundFigures RunRound(const std::string &program_file, const std::string &display, const std::string &folder) {
    RoundFigures figures;
    for (int port = 1; port <= 4; ++port) std::filesystem::remove(folder + "/com" + std::to_string(port) + ".log");
    const pid_t program = StartProgram(program_file, display, folder);
    const std::string com1 = folder + "/com1.log";
    std::string window;
    const bool started =
        WaitFor([&] {
            window = CommandOutput("DISPLAY=" + display +
                                   " xdotool search --onlyvisible --name '^DDS-Generator PALVEKOR$' 2>/dev/null");
            return !window.empty();
        }) &&
        WaitFor([&] { return LinesWith(com1, " 0x8000 ") >= 1; });  // the start-up load is in
    if (started) {
        // One xdotool a click, each begun at its time (or when the one before has ended).
        const Clock::time_point first = Clock::now();
        bool clicked = true;
        for (int press = 0; press < kPresses; ++press) {
            std::this_thread::sleep_until(first + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(kSpacingSeconds * press)));
            const Point at = PortButtonMiddle(1 + (press + 1) % 4);
            const std::string click = "DISPLAY=" + display + " xdotool mousemove --window " + window + " " +
                                      std::to_string(at.x) + " " + std::to_string(at.y) + " click --delay 1 1";
            clicked = std::system(click.c_str()) == 0 && clicked;
        }
        const Clock::time_point signalled = Clock::now();
        kill(program, SIGTERM);
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(program, &status, WNOHANG) == program; });
        const Clock::time_point end = Clock::now();
        if (!ended) {
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
        }
        figures.clicks_took = Milliseconds(signalled - first);
        figures.closed_after = Milliseconds(end - signalled);
        int openings = 0;
        for (int port = 1; port <= 4; ++port) {
            openings += LinesWith(folder + "/com" + std::to_string(port) + ".log", "opened: virtual synthesizer");
        }
        figures.openings_after_start = openings - 1;
        figures.ok = clicked && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    return figures;
}

double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const std::size_t middle = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

int Usage() {
    std::fprintf(stderr, "usage: port_buttons_bench [--rounds N] [--program DDS]\n");
    return 2;
}

}  // namespace

int main(int argc, char *argv[]) {
    int rounds = 5;
    std::string program = DDS_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];
        } else {
            return Usage();
        }
    }
    if (rounds < 1) return Usage();
    char pattern_folder[] = "/tmp/dds-port-buttons-XXXXXX";
    if (mkdtemp(pattern_folder) == nullptr) return 1;
    const std::string folder = pattern_folder;
    const testbed::VirtualDisplay server;

    std::vector<double> openings, clicks, closed;
    bool all_ok = true;
    for (int round = 0; round < rounds; ++round) {
        const RoundFigures figures = RunRound(program, server.name(), folder);
        if (!figures.ok) {
            std::fprintf(stderr, "round %d did not run as planned; the program's errors:\n%s\n", round + 1,
                         CommandOutput("cat " + folder + "/errors.txt").c_str());
            all_ok = false;
            continue;
        }
        openings.push_back(figures.openings_after_start);
        clicks.push_back(figures.clicks_took);
        closed.push_back(figures.closed_after);
    }
    std::filesystem::remove_all(folder);
    if (openings.empty()) return 1;
    std::printf(
        "%d port-button clicks %.0f ms apart on the real program, ports at %s a line change, then the "
        "termination signal; %zu rounds, median [worst].\n",
        kPresses, kSpacingSeconds * 1000, kLineCost, openings.size());
    std::printf("%-32s %-22s %s\n", "openings after the start-up one", "clicks took", "program ended after the signal");
    char opened[32], took[32], ended[32];
    std::snprintf(opened, sizeof opened, "%.0f [%.0f]", Median(openings),
                  *std::max_element(openings.begin(), openings.end()));
    std::snprintf(took, sizeof took, "%.0f ms [%.0f]", Median(clicks), *std::max_element(clicks.begin(), clicks.end()));
    std::snprintf(ended, sizeof ended, "%.0f ms [%.0f]", Median(closed),
                  *std::max_element(closed.begin(), closed.end()));
    std::printf("%-32s %-22s %s\n", opened, took, ended);
    return all_ok ? 0 : 1;
}
