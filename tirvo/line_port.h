// One opened port as the library drives it: three output lines, each set to a static level.
// Real serial ports and virtual ports are kinds of LinePort; the library holds at most one open.
#pragma once

namespace tirvo {

class LinePort {
public:
    virtual ~LinePort() = default;
    virtual void SetDtr(bool high) = 0;
    virtual void SetRts(bool high) = 0;
    virtual void SetTxd(bool high) = 0;
};

}  // namespace tirvo
