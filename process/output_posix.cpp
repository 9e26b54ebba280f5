#include "process/output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "process/interruption.h"

namespace process {

namespace {

// A socket is written without waiting through `send`; any other file through `write`, which waits
// only on a descriptor that blocks, and there not for a piece of at most PIPE_BUF bytes once the
// descriptor can be written.
ssize_t WriteSome(int fd, std::string_view text) {
    const std::size_t piece = std::min<std::size_t>(text.size(), PIPE_BUF);
    const ssize_t sent = send(fd, text.data(), piece, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 || errno != ENOTSOCK) return sent;
    return write(fd, text.data(), piece);
}

// Why standard output could not be written, once that ended the work.
bool output_failed = false;
bool reader_gone = false;
std::string output_failure;

void NoteOutputFailure(int error) {
    if (!EndAsAtASignal(kClosedPipeSignal)) return;  // a signal ended the work first
    output_failed = true;
    reader_gone = error == EPIPE;
    output_failure = error == 0 ? "it takes nothing" : std::strerror(error);
}

}  // namespace

void PrepareStandardOutput() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) return;
    // Opening the file again gives a description of its own; setting O_NONBLOCK on the one that
    // came with the program would change it for the shell and every other program sharing it.
    const int reopened = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (reopened < 0) return;  // then written in pieces once it can be written, as standard error
    dup2(reopened, STDOUT_FILENO);
    close(reopened);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        if (!WaitForOutputUnlessInterrupted(fd)) return false;
        const ssize_t written = WriteSome(fd, text);
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // A reader that has gone, a full disk.
            if (fd == STDOUT_FILENO) NoteOutputFailure(written == 0 ? 0 : errno);
            return false;
        }
    }
    return true;
}

bool StandardOutputFailed() { return output_failed; }

int StatusAfterOutput(int status) {
    if (!output_failed) return status;
    if (reader_gone) return 128 + kClosedPipeSignal;
    WriteErrorLine("ddsctl: standard output cannot be written: " + output_failure);
    return 1;
}

bool WriteLine(std::string_view line) { return WriteAll(STDOUT_FILENO, std::string(line) + "\n"); }

bool WriteErrorLine(std::string_view line) { return WriteAll(STDERR_FILENO, std::string(line) + "\n"); }

}  // namespace process
