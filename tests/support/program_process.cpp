#include "program_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

RunningProgram::RunningProgram(const std::string &program, const std::map<std::string, std::string> &environment) {
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto &[name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

int RunningProgram::Stop() {
    int status = 0;
    if (pid_ <= 0) return status;
    kill(pid_, SIGTERM);
    // A program that does not end within the time is killed, so a test never hangs on it.
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return status;
}

}  // namespace testsupport
