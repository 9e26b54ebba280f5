// Lines from a descriptor on Windows. Neither a console nor a pipe can be waited on together with
// the console's Ctrl-C, so a reader thread of the descriptor's own does the blocking reads and
// hands each piece over; the caller waits for a piece or the interruption, whichever comes first.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "process/interruption.h"
#include "process/interruption_windows.h"
#include "process/input_reader.h"

namespace process {

namespace {

// The pieces read so far; an empty piece is the end of the input, or of a read that failed, whose
// reason failure() then gives.
class BackgroundReader {
public:
    explicit BackgroundReader(int fd) : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        // Left running at the program's end: it may be blocked in a read that nothing ends.
        std::thread([this, fd] { Run(fd); }).detach();
    }

    // The next piece, or nothing when an interruption comes first.
    std::optional<std::string> Take() {
        while (true) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!pieces_.empty()) {
                    std::string piece = std::move(pieces_.front());
                    pieces_.pop_front();
                    if (pieces_.empty()) ResetEvent(ready_);
                    return piece;
                }
            }
            if (TerminationSignal() != 0) return std::nullopt;
            const HANDLE events[] = {ready_, InterruptionEvent()};
            WaitForMultipleObjects(events[1] != nullptr ? 2 : 1, events, FALSE, INFINITE);
        }
    }

    // Why the last read failed, "" where none did.
    std::string failure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

private:
    void Run(int fd) {
        // A file or a pipe is read as bytes, which the input reader decodes (UTF-16, CR LF, a
        // final Ctrl-Z); a console is left to the C runtime, whose Ctrl-Z ends typed input.
        if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_CHAR) _setmode(fd, _O_BINARY);
        char buffer[4096];
        while (true) {
            const int got = _read(fd, buffer, sizeof buffer);
            if (got < 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                failure_ = std::strerror(errno);
            }
            Hand(got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string());
            if (got <= 0) return;
        }
    }

    void Hand(std::string piece) {
        std::lock_guard<std::mutex> lock(mutex_);
        pieces_.push_back(std::move(piece));
        SetEvent(ready_);
    }

    HANDLE ready_;
    std::mutex mutex_;
    std::deque<std::string> pieces_;
    std::string failure_;  // under mutex_
};

BackgroundReader &ReaderOf(int fd) {
    // One reader for each descriptor, for the program's life.
    static std::mutex readers_mutex;
    static std::deque<std::pair<int, std::unique_ptr<BackgroundReader>>> readers;
    std::lock_guard<std::mutex> lock(readers_mutex);
    for (auto &[reader_fd, reader] : readers) {
        if (reader_fd == fd) return *reader;
    }
    readers.emplace_back(fd, new BackgroundReader(fd));
    return *readers.back().second;
}

}  // namespace

bool InputReader::ReadMore() {
    std::optional<std::string> piece = ReaderOf(fd_).Take();
    if (!piece) return false;
    if (piece->empty()) {
        failure_ = ReaderOf(fd_).failure();
        End();
    } else {
        Take(*piece);
    }
    return true;
}

}  // namespace process
