#include "testbed/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testbed {

VirtualDisplay::VirtualDisplay() {
    // Closed on exec, so that no other program this process starts holds the pipe open.
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    pid_ = fork();
    if (pid_ == 0) {
        fcntl(pipe_ends[1], F_SETFD, 0);  // but Xvfb's own end stays open in it
        const std::string display_fd = std::to_string(pipe_ends[1]);
        // Xvfb writes the display number it took to that descriptor once it accepts clients.
        execlp("Xvfb", "Xvfb", "-displayfd", display_fd.c_str(), "-noreset", "-screen", "0", "640x400x24",
               "-nolisten", "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string number;
    pollfd ready{pipe_ends[0], POLLIN, 0};
    char c;
    while (poll(&ready, 1, 20000) == 1 && read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_ends[0]);
    if (number.empty()) {
        Stop();
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace testbed
