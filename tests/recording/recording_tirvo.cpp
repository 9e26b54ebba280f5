// A port-line library for tests: it drives no port, it appends every call it receives to the
// file named by TIRVO_RECORD, one line each ("OPENCOM COM1:", "DTR 1", "DELAY 0.1", ...);
// LASTERROR, which changes no line, is not recorded. DELAY returns at once.
//
// Failures, with the reasons LASTERROR gives for them (once, as the real library does); port
// names are listed comma-separated, "*" standing for every name:
//   TIRVO_RECORD_FAIL    ports whose OPENCOM gives 0; reason TIRVO_RECORD_REASON
//                        (default "NAME refused by the recording library")
//   TIRVO_RECORD_GONE    ports that open, but whose line calls all fail, as an adapter pulled out
//                        right after the opening; reason TIRVO_RECORD_GONE_REASON (default "NAME:
//                        the device is gone"), given once for each opening, and again when a test
//                        changes it while the port is open (a new kind of failure)
//   TIRVO_RECORD_GONE_AT a number N: the N-th line call (DTR, RTS, TXD) after each opening that
//                        succeeds, and every later one, fail as those of TIRVO_RECORD_GONE do, as
//                        an adapter pulled out while in use
//   TIRVO_RECORD_NOTICE  a warning that LASTERROR gives after every opening that succeeds
//
// Timing, for tests of a schedule on a port with a line cost:
//   TIRVO_RECORD_PAUSE_SCALE a number S: DELAY pauses S times its duration for real (in ms, as the
//                        library's DELAY), so that each word takes time on the lines
//   TIRVO_RECORD_WORD_ENDS a file to which the end of each word (DTR falling from 1 to 0) adds a
//                        line: the monotonic clock's seconds, with nanoseconds
// Built with RECORDING_WITHOUT_LAST_ERROR, it lacks LASTERROR, as a library from before it did.
//
// While the file named by TIRVO_RECORD_HOLD exists, each call, once recorded, waits for it to go:
// a test holds the lines in the middle of a sequence that way, as a slow port would.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tirvo/include/TIRVO.h"

namespace {

void WaitWhileHeld() {
    const char *hold = std::getenv("TIRVO_RECORD_HOLD");
    if (hold == nullptr || hold[0] == '\0') return;
    const timespec a_millisecond{0, 1000000};
    while (access(hold, F_OK) == 0) nanosleep(&a_millisecond, nullptr);
}

std::string pending_error;
std::string given_error;
bool line_calls_fail = false;
std::string told_failure;  // the reason given for the open port's failing line calls
long line_calls = 0;  // since the opening
std::string opened_name;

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

bool Listed(const char *variable, const char *name) {
    const char *listed = std::getenv(variable);
    if (listed == nullptr) return false;
    const std::string list = std::string(",") + listed + ",";
    return list == ",*," || list.find("," + std::string(name) + ",") != std::string::npos;
}

std::string Setting(const char *variable, const std::string &fallback) {
    const char *value = std::getenv(variable);
    return value != nullptr ? value : fallback;
}

int dtr_level = 0;

void NoteWordEnd() {
    const char *path = std::getenv("TIRVO_RECORD_WORD_ENDS");
    if (path == nullptr || path[0] == '\0') return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = write(fd, text, static_cast<std::size_t>(length));
    close(fd);
}

void LineCall(const char *operation, int16_t level) {
    const char *gone_at = std::getenv("TIRVO_RECORD_GONE_AT");
    if (gone_at != nullptr && ++line_calls == std::atol(gone_at) && !opened_name.empty()) line_calls_fail = true;
    Record(std::string(operation) + " " + std::to_string(level));
    if (!line_calls_fail) return;
    // Told once; the calls go on failing unseen until the reason changes.
    const std::string reason = Setting("TIRVO_RECORD_GONE_REASON", opened_name + ": the device is gone");
    if (reason != told_failure) {
        pending_error = reason;
        told_failure = reason;
    }
}

}  // namespace

extern "C" {

int16_t OPENCOM(const char *name) noexcept {
    Record(std::string("OPENCOM ") + name);
    pending_error.clear();
    line_calls_fail = false;
    told_failure.clear();
    line_calls = 0;
    opened_name.clear();
    if (Listed("TIRVO_RECORD_FAIL", name)) {
        pending_error = Setting("TIRVO_RECORD_REASON", std::string(name) + " refused by the recording library");
        return 0;
    }
    opened_name = name;
    if (!opened_name.empty() && opened_name.back() == ':') opened_name.pop_back();
    line_calls_fail = Listed("TIRVO_RECORD_GONE", name);
    pending_error = Setting("TIRVO_RECORD_NOTICE", "");
    return 1;
}

void CLOSECOM(void) noexcept {
    Record("CLOSECOM");
    line_calls_fail = false;
}
void DTR(int16_t level) noexcept {
    LineCall("DTR", level);
    if (dtr_level == 1 && level == 0) NoteWordEnd();
    dtr_level = level;
}
void RTS(int16_t level) noexcept { LineCall("RTS", level); }
void TXD(int16_t level) noexcept { LineCall("TXD", level); }

void DELAY(double duration) noexcept {
    char text[64];
    std::snprintf(text, sizeof text, "DELAY %.17g", duration);
    Record(text);
    const char *scale = std::getenv("TIRVO_RECORD_PAUSE_SCALE");
    const double seconds = scale != nullptr ? std::atof(scale) * duration / 1000 : 0;
    if (seconds > 0) {
        timespec pause{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
}

#ifndef RECORDING_WITHOUT_LAST_ERROR
const char *LASTERROR(void) noexcept {
    given_error.swap(pending_error);
    pending_error.clear();
    return given_error.c_str();
}
#endif

}  // extern "C"
