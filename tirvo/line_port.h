// One opened port as the library drives it: three output lines, each set to a static level.
// Real serial ports and virtual ports are kinds of LinePort; the library holds at most one open.
// A line call that does not reach the port throws, a LineFailure when the port knows why.
#pragma once

namespace tirvo {

class LinePort {
public:
    virtual ~LinePort() = default;
    virtual void SetDtr(bool high) = 0;
    virtual void SetRts(bool high) = 0;
    virtual void SetTxd(bool high) = 0;
    // Finishes the port's work at CLOSECOM, throwing when that fails; destroying a port that was
    // not closed so (the program ends without CLOSECOM) finishes it as well as it can, silently.
    virtual void Close() {}
};

}  // namespace tirvo
