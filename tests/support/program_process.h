// The program dds started as a user starts it, with some environment of its own. A test that
// fails before it stops the program still leaves no program behind.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace testsupport {

class RunningProgram {
public:
    static constexpr const char *kClosed = "2>&-";

    // Starts `program` with the given variables added to this process's environment, its
    // standard error going to `error_file` (closed for kClosed) and its current folder `folder`
    // where they are given.
    RunningProgram(const std::string &program, const std::map<std::string, std::string> &environment,
                   const std::string &error_file = {}, const std::string &folder = {});
    ~RunningProgram();  // kills the program if it was not stopped
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // Sends the signal and gives the wait status; kills the program if it has not ended within 20 s.
    int Stop(int signal_number = SIGTERM);

    // Whether the program has ended by itself; its wait status goes to `status` then.
    bool Ended(int &status);

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Polls the condition for up to 20 s; true once it holds.
template <typename Condition>
bool WaitFor(Condition condition) {
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < 20s; waited += 10ms) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

}  // namespace testsupport
