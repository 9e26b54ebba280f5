// The library's operations. It holds at most one open port; every line call acts on it and does
// nothing when none is open. Nothing thrown inside leaves an operation: it becomes a failure with
// its reason, on standard error and for LASTERROR.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "TIRVO.h"
#include "last_error.h"
#include "open_port.h"
#include "pause.h"
#include "port_setting.h"

namespace {

// Destroyed when the program ends, so a port left open by a program that never calls CLOSECOM
// still gets its settings back.
std::unique_ptr<tirvo::LinePort> open_port;

// A thrown failure is told once for each opening, as a failing line call is.
bool thrown_failure_told = false;

// The text LASTERROR last gave, kept until its next call as the caller may still read it.
std::string given_error;

std::string PortName(const char *name) {
    std::string port = name == nullptr ? "(no name)" : name;
    if (!port.empty() && port.back() == ':') port.pop_back();
    return port;
}

void Tell(const std::string &text) { std::fprintf(stderr, "TIRVO: %s\n", text.c_str()); }

void ReportFailure(const char *name, const std::string &reason) {
    Tell("cannot open " + PortName(name) + ": " + reason);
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

void ReportLineFailure(const char *operation, const std::exception_ptr &failure) noexcept {
    if (thrown_failure_told) return;
    thrown_failure_told = true;
    try {
        const std::string text = std::string(operation) + " failed: " + Reason(failure);
        Tell(text);
        tirvo::RecordLastError(text);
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

int16_t Open(const char *name) {
    open_port.reset();
    tirvo::ForgetLastError();
    thrown_failure_told = false;
    const tirvo::PortLookup lookup = tirvo::FindPortSetting(name, "/");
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
        Tell(PortName(name) + ": " + result.notice);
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
    Guarded("CLOSECOM", [] { open_port.reset(); });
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
    Guarded("DELAY", [duration] { tirvo::PauseMilliseconds(duration); });
}

const char *LASTERROR(void) TIRVO_NOEXCEPT {
    given_error = tirvo::TakeLastError();  // a move: nothing to throw
    return given_error.c_str();
}

}  // extern "C"
