// A pseudo-terminal for the tests of the real port-line library: its device stands in for a
// serial port, and a second descriptor of its own watches what the library does to it.
#pragma once

#include <string>

namespace testsupport {

class PseudoTerminal {
public:
    PseudoTerminal();  // starts with CLOCAL cleared
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &device() const { return device_; }
    bool CarrierIgnored() const;  // CLOCAL set
    bool Exclusive() const;       // TIOCEXCL set
    bool Locked() const;          // someone holds an exclusive flock
    // Closes the other side, as when a device is pulled out: calls on the port fail from then on.
    void Hangup();
    // Writes the bytes from the other side: the port receives them.
    void Send(const std::string &bytes) const;

private:
    int master_ = -1;
    int observer_ = -1;
    std::string device_;
};

}  // namespace testsupport
