// The SCPI server: SCPI over TCP on the generator, every connection's commands run in the order
// they arrive.
#pragma once

#include <string>

#include "instrument/generator.h"

namespace instrument {

struct ServeOptions {
    std::string port;       // as the user gave it, for messages
    std::string port_name;  // what the library opens, COM1 to COM4
    std::string listen;     // ADDRESS:PORT, as net::ReadListenAddress reads it
    bool announce = true;   // on the network by DNS-SD
    bool vxi11 = true;      // the VXI-11 door beside the raw socket (Linux)
    bool response_run = false;  // the commands of an oscilloscope's frequency-response run
};

enum class ServeEnd {
    kStopped,       // by a termination signal, or the serving ended by itself
    kCannotListen,  // told on standard error
    kPortFailed,    // the port could not be opened or programmed (told through the generator)
};

struct ServeOutcome {
    ServeEnd end = ServeEnd::kStopped;
    int signal = 0;  // the termination signal that came, 0 for none
};

// Listens, then opens the port and programs the start-up frequency, then serves until a
// termination signal; closes the port.
ServeOutcome Serve(Generator &generator, const ServeOptions &options);

}  // namespace instrument
