// One opened port as the library drives it: three output lines, each set to a static level.
// Real serial ports, FTDI adapters in bit-bang mode and virtual ports are kinds of LinePort; the
// library holds at most one open. A line call that does not reach the port throws, a LineFailure
// when the port knows why.
#pragma once

#include "tirvo/line_failure.h"

namespace tirvo {

// The input lines as the port reads them: true where the line is on (its positive voltage).
struct InputLevels {
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
};

class LinePort {
public:
    virtual ~LinePort() = default;
    virtual void SetDtr(bool high) = 0;
    virtual void SetRts(bool high) = 0;
    virtual void SetTxd(bool high) = 0;
    // A port that plays its lines out as a stream at a clock of its own takes each pause into the
    // stream and gives true; the library then does not wait. Other ports give false.
    virtual bool TakePause(double /*milliseconds*/) { return false; }
    // Sends whatever the port still holds and waits until the module has seen it, throwing when
    // that fails: LASTERROR calls it, so that it tells how the calls before it went.
    virtual void Flush() {}
    // Finishes the port's work at CLOSECOM, throwing when that fails; destroying a port that was
    // not closed so (the program ends without CLOSECOM) finishes it as well as it can, silently.
    virtual void Close() {}

    // The input lines now, for a loopback plug's check of the outputs. A port that cannot read
    // them throws a LineFailure that says why.
    virtual InputLevels ReadInputs() { throw LineFailure("no input lines", "this port cannot read its input lines"); }
    // Whether a break has come in on RXD since the last call; the first call starts watching and
    // gives false. Throws as ReadInputs does.
    virtual bool TakeReceivedBreak() {
        throw LineFailure("no received break", "this port cannot tell a received break");
    }
};

}  // namespace tirvo
