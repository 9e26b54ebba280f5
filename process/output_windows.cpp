// The standard output and error on Windows, through the handles behind the C runtime's
// descriptors 1 and 2, with CR LF line ends as every Windows console program writes them.
//
// A handle of an anonymous pipe cannot be made to write without waiting, and a console's output
// waits too while the user holds it (a selection in the console window). So each write to a pipe,
// a console or another device is made on a helper thread, and ddsctl waits for it or for the
// console's Ctrl-C, Ctrl-Break or close (interruption_windows.cpp), whichever comes first. Once
// one has come, a write that can still go out has a short time to finish; one that cannot is
// cancelled and the rest of the text dropped, so that ddsctl goes on to close its port and ends
// with the interruption's status, as on Linux. A file on disk is written at once: it never holds
// a write back for long.
#include "process/output.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "process/interruption.h"
#include "process/interruption_windows.h"
#include "platform/windows_text.h"

namespace process {

namespace {

// How long a write that can go out is given after an interruption, and after its cancelling.
constexpr DWORD kGraceMilliseconds = 200;

// Each line end as Windows has it: CR LF.
std::string WithWindowsLineEnds(std::string_view text) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) converted += '\r';
        converted += text[at];
    }
    return converted;
}

// The system's error of a write that failed, 0 for one that wrote nothing, ERROR_SUCCESS where
// all of it was written.
DWORD WriteEverything(HANDLE handle, const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + done, piece, &written, nullptr)) {
            const DWORD error = GetLastError();
            return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
        }
        if (written == 0) return ERROR_WRITE_FAULT;
        done += written;
    }
    return ERROR_SUCCESS;
}

// Why standard output could not be written, once that ended the work.
bool output_failed = false;
bool reader_gone = false;
DWORD output_error = ERROR_SUCCESS;

void NoteOutputFailure(DWORD error) {
    // A write cancelled after an interruption is no failure of the output's.
    if (error == ERROR_OPERATION_ABORTED || !EndAsAtASignal(kClosedPipeSignal)) return;
    output_failed = true;
    reader_gone = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
    output_error = error;
}

// One write on the helper thread. Whichever of the thread and the caller lets go of it last
// frees it: a cancelled write that never returns keeps its text for as long as it waits.
struct PendingWrite {
    HANDLE handle;
    std::string text;
    std::atomic<DWORD> error{ERROR_OPERATION_ABORTED};
    std::atomic<int> holders{2};

    void LetGo() {
        if (holders.fetch_sub(1) == 1) delete this;
    }
};

DWORD WINAPI WriteOnHelperThread(void *argument) {
    auto *pending = static_cast<PendingWrite *>(argument);
    pending->error = WriteEverything(pending->handle, pending->text);
    pending->LetGo();
    return 0;
}

DWORD WriteUnlessInterrupted(HANDLE handle, std::string text) {
    auto *pending = new PendingWrite{handle, std::move(text)};
    HANDLE thread = CreateThread(nullptr, 0, WriteOnHelperThread, pending, 0, nullptr);
    if (thread == nullptr) {
        const DWORD error = WriteEverything(handle, pending->text);
        delete pending;
        return error;
    }
    const HANDLE interruption = InterruptionEvent();
    const HANDLE waited[] = {thread, interruption};
    // The thread comes first: a write that has ended counts even when Ctrl-C has come as well.
    if (WaitForMultipleObjects(interruption != nullptr ? 2 : 1, waited, FALSE, INFINITE) != WAIT_OBJECT_0 &&
        WaitForSingleObject(thread, kGraceMilliseconds) != WAIT_OBJECT_0) {
        CancelSynchronousIo(thread);
        WaitForSingleObject(thread, kGraceMilliseconds);
    }
    CloseHandle(thread);
    const DWORD error = pending->error;
    pending->LetGo();
    return error;
}

}  // namespace

// Nothing to prepare: the standard handles are shared with the console and the other programs on
// it, and the writes wait on a helper thread instead.
namespace {

UINT console_code_page = 0;

void GiveBackTheConsolesCodePage() { SetConsoleOutputCP(console_code_page); }

}  // namespace

// Every text of ddsctl and of the port-line library, Windows' reasons in any language included,
// is UTF-8: a console is told so while ddsctl runs, and has its own code page back at the end.
void PrepareStandardOutput() {
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
                         GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
    if (!console) return;
    console_code_page = GetConsoleOutputCP();
    if (console_code_page == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
    std::atexit(GiveBackTheConsolesCodePage);
}

bool WriteAll(int fd, std::string_view text) {
    // -1 for a descriptor without a handle, -2 for a program without a console.
    const intptr_t raw = _get_osfhandle(fd);
    if (raw < 0) return false;
    const auto handle = reinterpret_cast<HANDLE>(raw);
    // What the C runtime still holds for the descriptor goes first.
    std::fflush(fd == 2 ? stderr : stdout);
    std::string converted = WithWindowsLineEnds(text);
    const DWORD error = GetFileType(handle) == FILE_TYPE_DISK ? WriteEverything(handle, converted)
                                                              : WriteUnlessInterrupted(handle, std::move(converted));
    if (error != ERROR_SUCCESS && fd == 1) NoteOutputFailure(error);
    return error == ERROR_SUCCESS;
}

bool StandardOutputFailed() { return output_failed; }

int StatusAfterOutput(int status) {
    if (!output_failed) return status;
    if (reader_gone) return 128 + kClosedPipeSignal;
    WriteErrorLine("ddsctl: standard output cannot be written: " + platform::ErrorText(output_error));
    return 1;
}

bool WriteLine(std::string_view line) { return WriteAll(1, std::string(line) + "\n"); }

bool WriteErrorLine(std::string_view line) { return WriteAll(2, std::string(line) + "\n"); }

}  // namespace process
