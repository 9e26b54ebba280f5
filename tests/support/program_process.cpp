#include "tests/support/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

RunningProgram::RunningProgram(const std::string &program, const std::map<std::string, std::string> &environment,
                               const std::string &error_file, const std::string &folder) {
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto &[name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        if (error_file == kClosed) {
            close(STDERR_FILENO);
        } else if (!error_file.empty()) {
            const int fd = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, STDERR_FILENO);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool RunningProgram::Ended(int &status) {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

int RunningProgram::Stop(int signal_number) {
    int status = 0;
    if (pid_ <= 0) return status;
    kill(pid_, signal_number);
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
