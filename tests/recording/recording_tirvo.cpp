// A port-line library for tests: it drives no port, it appends every call it receives to the
// file named by TIRVO_RECORD, one line each ("OPENCOM COM1:", "DTR 1", "DELAY 0.1", ...).
// OPENCOM gives 0 for the port names listed in TIRVO_RECORD_FAIL (comma-separated, or "*" for
// every name) and 1 otherwise. DELAY returns at once.
// While the file named by TIRVO_RECORD_HOLD exists, each call, once recorded, waits for it to go:
// a test holds the lines in the middle of a sequence that way, as a slow port would.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TIRVO.h"

namespace {

void WaitWhileHeld() {
    const char *hold = std::getenv("TIRVO_RECORD_HOLD");
    if (hold == nullptr || hold[0] == '\0') return;
    const timespec a_millisecond{0, 1000000};
    while (access(hold, F_OK) == 0) nanosleep(&a_millisecond, nullptr);
}

void Record(const std::string &line) {
    const char *path = std::getenv("TIRVO_RECORD");
    if (path == nullptr || path[0] == '\0') return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
    close(fd);
    WaitWhileHeld();
}

bool ListedAsFailing(const char *name) {
    const char *failing = std::getenv("TIRVO_RECORD_FAIL");
    if (failing == nullptr) return false;
    const std::string list = std::string(",") + failing + ",";
    return list == ",*," || list.find("," + std::string(name) + ",") != std::string::npos;
}

std::string Level(const char *operation, int16_t level) {
    return std::string(operation) + " " + std::to_string(level);
}

}  // namespace

extern "C" {

int16_t OPENCOM(const char *name) {
    Record(std::string("OPENCOM ") + name);
    return ListedAsFailing(name) ? 0 : 1;
}

void CLOSECOM(void) { Record("CLOSECOM"); }
void DTR(int16_t level) { Record(Level("DTR", level)); }
void RTS(int16_t level) { Record(Level("RTS", level)); }
void TXD(int16_t level) { Record(Level("TXD", level)); }

void DELAY(double duration) {
    char text[64];
    std::snprintf(text, sizeof text, "DELAY %.17g", duration);
    Record(text);
}

}  // extern "C"
