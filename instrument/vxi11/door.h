// The VXI-11 door of `ddsctl serve`: the instrument's core channel and abort channel over ONC RPC
// (the system's libtirpc, the encoders made by rpcgen from vxi11.x), registered with the system's
// portmapper so that clients find it, beside the raw socket and on the same commands, the same
// port worker and the same rules of turns.
//
// One thread serves every RPC connection from a poll loop of its own, so that no call waits for
// another: a read whose answer is still being worked out, and a call that waits for another
// link's lock, are answered later from that loop, when their answer is there or their time is up,
// while the other connections go on being served. A connection with such a call is not read
// until it is answered (its client waits for the answer anyway); its end is still seen.
// Linux only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/command_table.h"
#include "instrument/port_worker.h"

namespace instrument::vxi11 {

class Door {
public:
    // `direct` answers a line outside the SCPI grammar (nothing for one it leaves to the commands);
    // `end_sweep` ends a sweep that goes on, as ABOR does (device_clear).
    Door(const Commands &commands, PortWorker &worker, std::function<std::optional<std::string>(std::string_view)> direct,
         std::function<void()> end_sweep);
    ~Door();
    Door(const Door &) = delete;
    Door &operator=(const Door &) = delete;

    // Listens on `host` (a port the system chooses for each channel), registers the core channel
    // with the portmapper and starts serving. False, with what stands in the way in `failure`,
    // when it cannot; `no_portmapper` then says whether no portmapper answered.
    bool Open(const std::string &host, std::string &failure, bool &no_portmapper);

    // Stops serving, withdraws the registration and closes every connection. The port's worker
    // must be stopped after this and before the door is destroyed: its jobs run on the links.
    void Close();

    // Has the door look again at what waits for the instrument (the end of a sweep); from any
    // thread.
    void Wake();

    // The core channel's port, once open.
    int core_port() const;

    struct State;  // door.cpp's (door_none.cpp's on Windows)

private:
    std::unique_ptr<State> state_;
};

}  // namespace instrument::vxi11
