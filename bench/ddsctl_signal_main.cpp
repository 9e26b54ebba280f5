// How long ddsctl takes to end after SIGTERM, whatever it is waiting on: a sequence of command
// words on a slow port, a dwell, the input of `run`, a standard output that nobody reads. The
// program runs on a virtual synthesizer, never on a serial port.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Situation {
    const char *name;
    std::vector<std::string> arguments;
    const char *port;             // TIRVO_COM1
    bool output_never_read;       // a pipe of one page that is never read, else /dev/null
    double seconds_before_signal; // for the program to reach the wait
};

// The time from the signal to the end, in milliseconds; negative when the program had to be killed.
double EndAfterSignal(const Situation &situation) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return -1;
    fcntl(output[0], F_SETPIPE_SZ, 4096);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TIRVO_COM1", situation.port, 1);
        dup2(input[0], STDIN_FILENO);
        if (situation.output_never_read) {
            dup2(output[1], STDOUT_FILENO);
        } else {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
        }
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        std::vector<char *> argv{const_cast<char *>(DDSCTL_PROGRAM)};
        for (const std::string &word : situation.arguments) argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        execv(DDSCTL_PROGRAM, argv.data());
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    std::this_thread::sleep_for(std::chrono::duration<double>(situation.seconds_before_signal));
    const Clock::time_point sent = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    double milliseconds = -1;
    while (Clock::now() - sent < std::chrono::seconds(20)) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (milliseconds < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(input[1]);
    close(output[0]);
    return milliseconds;
}

}  // namespace

int main(int argc, char *argv[]) {
    int rounds = 5;
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[k + 1]));
    }
    const Situation situations[] = {
        {"a sweep's sequence, 1 ms a line change", {"sweep", "1000", "2000", "--step", "1"}, "sim@1ms:/dev/null", false, 0.6},
        {"a sweep's dwell of 600 s", {"sweep", "1000", "1001", "--step", "1", "--dwell", "600"}, "sim:/dev/null", false, 0.3},
        {"run waiting for input", {"run"}, "sim:/dev/null", false, 0.3},
        // A page of progress lines takes some 3.5 s at 34 ms a step.
        {"a sweep's output not read", {"sweep", "0", "24000", "--step", "0.001"}, "sim:/dev/null", true, 6},
    };
    std::printf("ddsctl ended by SIGTERM while it waits, on a virtual synthesizer; %d rounds, median [worst].\n", rounds);
    std::printf("%-42s %s\n", "waiting on", "ended after the signal");
    for (const Situation &situation : situations) {
        std::vector<double> times;
        bool killed = false;
        for (int round = 0; round < rounds; ++round) {
            const double milliseconds = EndAfterSignal(situation);
            if (milliseconds < 0) killed = true;
            times.push_back(milliseconds < 0 ? 20000 : milliseconds);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-42s %.0f ms [%.0f]%s\n", situation.name, times[times.size() / 2], times.back(),
                    killed ? "  (did not end within 20 s: killed)" : "");
    }
    return 0;
}
