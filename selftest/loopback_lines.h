// The port as the self-test drives it: its three outputs set, its inputs read back through a
// loopback plug (TXD to RXD, RTS to CTS, DTR to DSR and DCD), a clock, and whether to stop.
#pragma once

#include <optional>
#include <string>

namespace selftest {

enum class Output { kDtr, kRts, kTxd };
// kReceivedBreak: RXD, read as whether a break has come in since the last reading.
enum class Input { kCts, kDsr, kDcd, kReceivedBreak };

class LoopbackLines {
public:
    virtual ~LoopbackLines() = default;
    virtual void Set(Output line, bool on) = 0;
    // The input's level now (or, for kReceivedBreak, whether a break came); nothing when the port
    // cannot read it, and Unreadable then says why.
    virtual std::optional<bool> Read(Input input) = 0;
    virtual std::string Unreadable() = 0;
    // Milliseconds on a monotonic clock.
    virtual double Now() = 0;
    // A short wait between two readings of an input that has not followed yet.
    virtual void Rest() = 0;
    // True once the check is to end (a termination signal came): it ends within one change.
    virtual bool Stopped() = 0;
};

const char *OutputName(Output line);
const char *InputName(Input input);

}  // namespace selftest
