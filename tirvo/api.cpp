// The library's operations. It holds at most one open port; every line call acts on it and does
// nothing when none is open. Nothing thrown inside leaves an operation: it becomes a failure with
// its reason, for LASTERROR (and on standard error when TIRVO_DEBUG asks for it).
#include <exception>
#include <memory>
#include <set>
#include <string>

#include "tirvo/include/TIRVO.h"
#include "platform/ports/port_name.h"
#include "tirvo/debug_output.h"
#include "tirvo/last_error.h"
#include "tirvo/line_failure.h"
#include "tirvo/open_port.h"
#include "tirvo/pause.h"
#include "platform/ports/port_setting.h"

namespace {

// Destroyed when the program ends, so a port left open by a program that never calls CLOSECOM
// still gets its settings back.
std::unique_ptr<tirvo::LinePort> open_port;

// The kinds of failure told since the opening: each kind is told once for each opening.
std::set<std::string> told_failures;

// The text LASTERROR last gave, kept until its next call as the caller may still read it.
std::string given_error;

std::string PortName(const char *name) {
    return platform::WithoutColon(name == nullptr ? "(no name)" : name);
}

void ReportFailure(const char *name, const std::string &reason) {
    tirvo::WriteDebugLine("cannot open " + PortName(name) + ": " + reason);
    tirvo::RecordLastError(reason);
}

std::string Reason(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &exception) {
        return exception.what();
    } catch (...) {
        return "unknown failure";
    }
}

// A port's own failure comes with its text and kind; anything else thrown is named after the
// operation, and is of the kind of its reason.
void ReportLineFailure(const char *operation, const std::exception_ptr &failure) noexcept {
    try {
        std::string kind;
        std::string text;
        try {
            std::rethrow_exception(failure);
        } catch (const tirvo::LineFailure &line_failure) {
            kind = line_failure.kind();
            text = line_failure.what();
        } catch (...) {
            kind = Reason(failure);
            text = std::string(operation) + " failed: " + kind;
        }
        if (!told_failures.insert(kind).second) return;
        tirvo::WriteDebugLine(text);
        tirvo::AddLastError(text);
    } catch (...) {
    }
}

template <typename Call>
void Guarded(const char *operation, Call call) noexcept {
    try {
        call();
    } catch (...) {
        ReportLineFailure(operation, std::current_exception());
    }
}

// A reading of the open port: 1 or 0, or -1 when no port is open or the reading failed (told as
// a line call's failure is).
template <typename Read>
int16_t GuardedReading(const char *operation, Read read) noexcept {
    int16_t level = -1;
    Guarded(operation, [&] {
        if (open_port) level = read(*open_port) ? 1 : 0;
    });
    return level;
}

int16_t Open(const char *name) {
    open_port.reset();
    tirvo::ForgetLastError();
    told_failures.clear();
    const platform::PortLookup lookup = platform::FindPortSetting(name, "/");
    if (!lookup.setting) {
        ReportFailure(name, lookup.failure);
        return 0;
    }
    tirvo::OpenResult result = tirvo::OpenPort(*lookup.setting);
    if (!result.port) {
        ReportFailure(name, result.failure);
        return 0;
    }
    if (!result.notice.empty()) {
        tirvo::WriteDebugLine(PortName(name) + ": " + result.notice);
        tirvo::RecordLastError(result.notice);
    }
    open_port = std::move(result.port);
    return 1;
}

}  // namespace

extern "C" {

int16_t OPENCOM(const char *name) TIRVO_NOEXCEPT {
    try {
        return Open(name);
    } catch (...) {
        try {
            open_port.reset();
            ReportFailure(name, Reason(std::current_exception()));
        } catch (...) {
        }
        return 0;
    }
}

void CLOSECOM(void) TIRVO_NOEXCEPT {
    Guarded("CLOSECOM", [] {
        const std::unique_ptr<tirvo::LinePort> closing = std::move(open_port);
        if (closing) closing->Close();
    });
}

void DTR(int16_t level) TIRVO_NOEXCEPT {
    Guarded("DTR", [level] {
        if (open_port) open_port->SetDtr(level != 0);
    });
}

void RTS(int16_t level) TIRVO_NOEXCEPT {
    Guarded("RTS", [level] {
        if (open_port) open_port->SetRts(level != 0);
    });
}

void TXD(int16_t level) TIRVO_NOEXCEPT {
    Guarded("TXD", [level] {
        if (open_port) open_port->SetTxd(level != 0);
    });
}

void DELAY(double duration) TIRVO_NOEXCEPT {
    Guarded("DELAY", [duration] {
        if (!(open_port && open_port->TakePause(duration))) tirvo::PauseMilliseconds(duration);
    });
}

int16_t CTS(void) TIRVO_NOEXCEPT {
    return GuardedReading("CTS", [](tirvo::LinePort &port) { return port.ReadInputs().cts; });
}

int16_t DSR(void) TIRVO_NOEXCEPT {
    return GuardedReading("DSR", [](tirvo::LinePort &port) { return port.ReadInputs().dsr; });
}

int16_t DCD(void) TIRVO_NOEXCEPT {
    return GuardedReading("DCD", [](tirvo::LinePort &port) { return port.ReadInputs().dcd; });
}

int16_t RXBREAK(void) TIRVO_NOEXCEPT {
    return GuardedReading("RXBREAK", [](tirvo::LinePort &port) { return port.TakeReceivedBreak(); });
}

const char *LASTERROR(void) TIRVO_NOEXCEPT {
    Guarded("LASTERROR", [] {
        if (open_port) open_port->Flush();
    });
    given_error = tirvo::TakeLastError();  // a move: nothing to throw
    return given_error.c_str();
}

}  // extern "C"
