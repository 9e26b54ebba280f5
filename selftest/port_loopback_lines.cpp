#include "selftest/port_loopback_lines.h"

#include <chrono>
#include <thread>

#include "portlines/portlines.h"

namespace selftest {

namespace {

// Between two readings of an input not yet changed: for the first milliseconds after a change
// only the processor given up, so that a change of a few milliseconds or less is read within a
// few microseconds of its coming (a sleep, however short, oversleeps by some 50 us); then a short
// sleep, so that a line that is slow or does not follow holds no processor.
constexpr double kSpinMilliseconds = 5;
constexpr std::chrono::microseconds kRest{20};

}  // namespace

void PortLoopbackLines::Set(Output line, bool on) {
    last_set_ms_ = Now();
    const std::int16_t level = on ? 1 : 0;
    switch (line) {
    case Output::kDtr:
        portlines::DTR(level);
        break;
    case Output::kRts:
        portlines::RTS(level);
        break;
    case Output::kTxd:
        portlines::TXD(level);
        break;
    }
}

std::optional<bool> PortLoopbackLines::Read(Input input) {
    std::optional<std::int16_t> level;
    switch (input) {
    case Input::kCts:
        level = portlines::CTS();
        break;
    case Input::kDsr:
        level = portlines::DSR();
        break;
    case Input::kDcd:
        level = portlines::DCD();
        break;
    case Input::kReceivedBreak:
        level = portlines::RXBREAK();
        break;
    }
    if (!level) {
        unreadable_ = "the port-line library is too old: it cannot read the input lines (it has no " +
                      std::string(InputName(input) == std::string("RXD") ? "RXBREAK" : InputName(input)) + ")";
        return std::nullopt;
    }
    if (*level < 0) {
        // The library tells a kind of failure once; later readings of the same kind give "".
        const std::string reason = portlines::LastError();
        if (!reason.empty()) unreadable_ = reason;
        if (unreadable_.empty()) unreadable_ = "the port cannot read it";
        return std::nullopt;
    }
    return *level != 0;
}

double PortLoopbackLines::Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PortLoopbackLines::Rest() {
    if (Now() - last_set_ms_ < kSpinMilliseconds) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(kRest);
    }
}

}  // namespace selftest
