#include "window/close_on_signal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace {

int signal_pipe[2] = {-1, -1};
bool termination_requested = false;

// Only async-signal-safe work here: the event loop does the rest. The write may set errno, which
// belongs to whatever code the signal interrupted.
extern "C" void WakeEventLoop(int) {
    const int interrupted_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signal_pipe[0], &byte, 1);
    errno = interrupted_errno;
}

}  // namespace

void CatchTerminationSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) return;
    fcntl(signal_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = WakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

void CloseOnTerminationSignals(QWidget *window) {
    if (signal_pipe[1] < 0) return;
    auto *notifier = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (read(signal_pipe[1], bytes, sizeof bytes) > 0) {
        }
        termination_requested = true;
        if (QWidget *message = QApplication::activeModalWidget()) message->close();
        if (window->isVisible()) window->close();
    });
}

bool TerminationRequested() { return termination_requested; }
