#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

XServer::XServer() {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    pid_ = fork();
    if (pid_ == 0) {
        close(pipe_ends[0]);
        const std::string display_fd = std::to_string(pipe_ends[1]);
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);  // its notices are not the figures
        // Xvfb writes the display number it took to that descriptor once it accepts clients.
        execlp("Xvfb", "Xvfb", "-displayfd", display_fd.c_str(), "-screen", "0", "640x400x24", "-nolisten", "tcp",
               static_cast<char *>(nullptr));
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
    display_ = ":" + number;
}

XServer::~XServer() { Stop(); }

void XServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace bench
