// The self-test's lines on the port that the port-line library holds open: its DTR, RTS and TXD
// calls, and CTS, DSR, DCD and RXBREAK read back.
#pragma once

#include <functional>
#include <string>

#include "selftest/loopback_lines.h"

namespace selftest {

class PortLoopbackLines final : public LoopbackLines {
public:
    // `stopped`: whether the check is to end now.
    explicit PortLoopbackLines(std::function<bool()> stopped) : stopped_(std::move(stopped)) {}

    void Set(Output line, bool on) override;
    std::optional<bool> Read(Input input) override;
    std::string Unreadable() override { return unreadable_; }
    double Now() override;
    void Rest() override;
    bool Stopped() override { return stopped_ && stopped_(); }

private:
    std::function<bool()> stopped_;
    std::string unreadable_;
    double last_set_ms_ = 0;
};

}  // namespace selftest
