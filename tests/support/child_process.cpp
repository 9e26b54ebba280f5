#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

std::string ReadWhole(int fd) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, at);
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

int MemoryFile(const char *name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot make a memory file");
    return fd;
}

}  // namespace

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
                           const Options &options)
    : terminal_(options.output_on_terminal) {
    // Input written to a program that has ended already is lost, not the end of the test.
    signal(SIGPIPE, SIG_IGN);
    int input_pipe[2];
    if (pipe2(input_pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    int output_for_child = -1;
    if (terminal_) {
        output_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (output_ < 0 || grantpt(output_) != 0 || unlockpt(output_) != 0) {
            throw std::runtime_error("cannot make a pseudo-terminal");
        }
        output_for_child = open(ptsname(output_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios settings {};
        tcgetattr(output_for_child, &settings);
        cfmakeraw(&settings);  // what the program writes arrives as written, "\n" without "\r"
        tcsetattr(output_for_child, TCSANOW, &settings);
        fcntl(output_, F_SETFL, O_NONBLOCK);
    } else if (options.output_never_read) {
        int output_pipe[2];
        if (pipe2(output_pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        output_ = output_pipe[0];
        output_for_child = output_pipe[1];
        fcntl(output_, F_SETPIPE_SZ, 4096);  // full soon
    } else {
        output_ = MemoryFile("output");
        output_for_child = output_;
    }
    never_read_ = options.output_never_read;
    errors_ = MemoryFile("errors");

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto &[name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        if (options.input_closed) {
            close(STDIN_FILENO);
        } else {
            dup2(input_pipe[0], STDIN_FILENO);
        }
        dup2(output_for_child, STDOUT_FILENO);
        dup2(errors_, STDERR_FILENO);
        // The program gets the signals as a shell in the foreground would give them, whatever
        // this process ignores or blocks.
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(signal_number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char *> argv;
        for (std::string &word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(input_pipe[0]);
    if (terminal_ || never_read_) close(output_for_child);
    input_ = input_pipe[1];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {input_, output_, errors_}) {
        if (fd >= 0) close(fd);
    }
}

void ChildProcess::Write(const std::string &text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t written = write(input_, text.data() + at, text.size() - at);
        if (written <= 0) return;
        at += static_cast<std::size_t>(written);
    }
}

void ChildProcess::CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
}

void ChildProcess::ReadTerminal() {
    char buffer[4096];
    ssize_t got;
    while ((got = read(output_, buffer, sizeof buffer)) > 0) terminal_output_.append(buffer, static_cast<std::size_t>(got));
}

std::size_t ChildProcess::OutputWaiting() const {
    int waiting = 0;
    if (!never_read_ || ioctl(output_, FIONREAD, &waiting) != 0) return 0;
    return static_cast<std::size_t>(waiting);
}

std::string ChildProcess::Output() {
    if (never_read_) return {};
    if (!terminal_) return ReadWhole(output_);
    ReadTerminal();
    return terminal_output_;
}

std::string ChildProcess::Errors() const { return ReadWhole(errors_); }

void ChildProcess::Signal(int signal_number) const {
    if (pid_ > 0) kill(pid_, signal_number);
}

int ChildProcess::Wait() {
    using namespace std::chrono_literals;
    CloseInput();
    int status = -1;
    if (pid_ <= 0) return status;
    for (auto waited = 0ms; waited < 20s; waited += 5ms) {
        if (terminal_) ReadTerminal();  // a terminal that is not read blocks the writer
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            if (terminal_) ReadTerminal();
            return status;
        }
        std::this_thread::sleep_for(5ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

Finished RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                    const std::map<std::string, std::string> &environment, const std::string &input) {
    ChildProcess child(program, arguments, {environment, false});
    child.Write(input);
    Finished finished;
    finished.status = child.Wait();
    finished.output = child.Output();
    finished.errors = child.Errors();
    return finished;
}

}  // namespace testsupport
