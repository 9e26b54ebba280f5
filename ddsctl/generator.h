// The module on one port, as ddsctl drives it: opened the window's way, programmed with one
// frequency at a time, each sequence of command words on the lines before the call returns, and
// closed.
#pragma once

#include <memory>
#include <string>

namespace ddsctl {

class Generator {
public:
    virtual ~Generator() = default;

    // OPENCOM of "COMn:", then DTR, RTS and TXD to 0; false when the port cannot be opened (the
    // port-line library tells the reason on standard error), and nothing else is sent then.
    virtual bool Open(const std::string &port) = 0;

    // The first frequency after the opening goes out with InitSynthesizer, later ones with
    // SetFrequency. Returns once the last word of the sequence is on the lines.
    virtual void Program(double kilohertz) = 0;

    // CLOSECOM, once the last sequence is out.
    virtual void Close() = 0;
};

// Drives the port through the synthesizer driver and the port-line library TIRVO, bound by name;
// `tell` receives what the library cannot do (a missing library or operation).
std::unique_ptr<Generator> MakeGenerator(void (*tell)(const std::string &message));

}  // namespace ddsctl
