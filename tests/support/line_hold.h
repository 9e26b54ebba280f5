// Holds the recording port-line library's calls, as a slow port would: while held, the next call
// is recorded and then waits until the hold is let go. The test learns that the lines are held
// from the recording.
#pragma once

#include <string>

namespace testsupport {

class LineHold {
public:
    LineHold();   // not yet holding; names the hold for the recording library
    ~LineHold();  // lets go
    LineHold(const LineHold &) = delete;
    LineHold &operator=(const LineHold &) = delete;

    void Hold() const;
    void LetGo() const;

private:
    std::string path_;
};

}  // namespace testsupport
