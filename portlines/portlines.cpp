#include "portlines/portlines.h"

#include <mutex>

#include "portlines/library_loader.h"

namespace portlines {

namespace {

constexpr const char *kLibraryName = "TIRVO";

// Held by every operation for the whole call, the lookups included.
std::mutex &CallLock() {
    static std::mutex lock;
    return lock;
}

// Written under CallLock only.
std::vector<std::string> &Reports() {
    static std::vector<std::string> reports;
    return reports;
}

void AddMissingReport(const std::string &message) { Reports().push_back(message); }

// The library, loaded at the first call of any operation. A library that cannot be loaded is
// reported once and not looked for again.
void *Library() {
    static bool tried = false;
    static void *handle = nullptr;
    if (!tried) {
        tried = true;
        const std::string file_name = LibraryFileName(kLibraryName);
        LoadedLibrary loaded = LoadLibrary(file_name);
        handle = loaded.handle;
        if (handle == nullptr) {
            AddMissingReport("The port-line library " + std::string(kLibraryName) + " (" + file_name +
                 ") could not be loaded: " + loaded.failure +
                 ". The serial port cannot be driven.");
        }
    }
    return handle;
}

// One operation of the library, looked up at its first call and remembered; null when the
// library or the operation is missing. An optional operation's absence is not told.
enum class Need { kRequired, kOptional };

template <typename Function>
class Operation {
public:
    explicit Operation(const char *name, Need need = Need::kRequired) : name_(name), need_(need) {}

    Function *Get() {
        if (!tried_) {
            tried_ = true;
            if (void *library = Library()) {
                LoadedSymbol symbol = FindSymbol(library, name_);
                address_ = reinterpret_cast<Function *>(symbol.address);
                if (address_ == nullptr && need_ == Need::kRequired) {
                    AddMissingReport("The operation " + std::string(name_) + " is missing from the port-line library " +
                         kLibraryName + ": " + symbol.failure + ".");
                }
            }
        }
        return address_;
    }

private:
    const char *name_;
    Need need_;
    bool tried_ = false;
    Function *address_ = nullptr;
};

extern "C" {
using OpenFunction = std::int16_t(const char *);
using CloseFunction = void();
using LevelFunction = void(std::int16_t);
using DelayFunction = void(double);
using LastErrorFunction = const char *();
using ReadingFunction = std::int16_t();
}

Operation<OpenFunction> open_operation("OPENCOM");
Operation<CloseFunction> close_operation("CLOSECOM");
Operation<LevelFunction> dtr_operation("DTR");
Operation<LevelFunction> rts_operation("RTS");
Operation<LevelFunction> txd_operation("TXD");
Operation<DelayFunction> delay_operation("DELAY");
Operation<LastErrorFunction> last_error_operation("LASTERROR", Need::kOptional);
Operation<ReadingFunction> cts_operation("CTS", Need::kOptional);
Operation<ReadingFunction> dsr_operation("DSR", Need::kOptional);
Operation<ReadingFunction> dcd_operation("DCD", Need::kOptional);
Operation<ReadingFunction> received_break_operation("RXBREAK", Need::kOptional);

std::optional<std::int16_t> Reading(Operation<ReadingFunction> &operation) {
    const std::lock_guard lock(CallLock());
    ReadingFunction *read = operation.Get();
    if (read == nullptr) return std::nullopt;
    return read();
}

}  // namespace

std::vector<std::string> MissingReports() {
    const std::lock_guard lock(CallLock());
    return Reports();
}

std::int16_t OPENCOM(const char *name) {
    const std::lock_guard lock(CallLock());
    OpenFunction *open = open_operation.Get();
    return open != nullptr ? open(name) : 0;
}

void CLOSECOM() {
    const std::lock_guard lock(CallLock());
    if (CloseFunction *close = close_operation.Get()) close();
}

void DTR(std::int16_t level) {
    const std::lock_guard lock(CallLock());
    if (LevelFunction *dtr = dtr_operation.Get()) dtr(level);
}

void RTS(std::int16_t level) {
    const std::lock_guard lock(CallLock());
    if (LevelFunction *rts = rts_operation.Get()) rts(level);
}

void TXD(std::int16_t level) {
    const std::lock_guard lock(CallLock());
    if (LevelFunction *txd = txd_operation.Get()) txd(level);
}

void DELAY(double duration) {
    const std::lock_guard lock(CallLock());
    if (DelayFunction *delay = delay_operation.Get()) delay(duration);
}

std::optional<std::int16_t> CTS() { return Reading(cts_operation); }
std::optional<std::int16_t> DSR() { return Reading(dsr_operation); }
std::optional<std::int16_t> DCD() { return Reading(dcd_operation); }
std::optional<std::int16_t> RXBREAK() { return Reading(received_break_operation); }

std::string LastError() {
    const std::lock_guard lock(CallLock());
    LastErrorFunction *last_error = last_error_operation.Get();
    const char *text = last_error != nullptr ? last_error() : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace portlines
