#include "instrument/serve.h"

#include <atomic>

#include "instrument/announcement.h"
#include "instrument/command_table.h"
#include "instrument/generator_instrument.h"
#include "process/interruption.h"
#include "net/text_server.h"
#include "process/output.h"
#include "instrument/port_worker.h"
#include "instrument/scpi_connections.h"
#include "instrument/vxi11/door.h"

namespace instrument {

namespace {

void TellWhereItServes(const net::TextServer &server, const ServeOptions &options) {
    if (!server.loopback()) {
        process::WriteErrorLine("ddsctl: " + server.bound() +
                       " can be reached from other machines: SCPI has no login, so anyone who can reach it "
                       "can drive the generator");
    }
    process::WriteErrorLine("ddsctl: serving SCPI for " + options.port + " on " + server.bound());
}

// The VXI-11 door on the raw socket's address, or nothing (told why, in one line) where it
// cannot open: then the raw socket serves alone.
std::unique_ptr<vxi11::Door> OpenVxi11(const ServeOptions &options, const Commands &commands, PortWorker &worker,
                                       Instrument &instrument) {
    auto door = std::make_unique<vxi11::Door>(
        commands, worker, options.response_run ? response_run::Identification : nullptr,
        [&instrument] { instrument.AbortSweep(); });
    std::string failure;
    bool no_portmapper = false;
    if (door->Open(net::ReadListenAddress(options.listen)->host, failure, no_portmapper)) {
        process::WriteErrorLine("ddsctl: serving VXI-11 too (core channel on port " + std::to_string(door->core_port()) +
                           ", registered with the portmapper)");
        return door;
    }
    if (no_portmapper) {
        process::WriteErrorLine("ddsctl: no portmapper answers here, so only the raw socket serves: VXI-11 clients "
                                "find instruments through the portmapper, which the rpcbind package provides");
    } else if (!failure.empty()) {
        process::WriteErrorLine("ddsctl: VXI-11 cannot be served (" + failure + "): only the raw socket serves");
    }
    return nullptr;
}

// The port's work goes on on a worker while the server answers; once serving ends (a signal) a
// sweep that goes on ends at its step in progress, and the worker finishes the job in progress
// before the port is closed. The VXI-11 door, if open, serves the same commands on its own
// thread and is closed first; it is destroyed once the worker, whose jobs run on its links, has
// stopped.
void ServeOn(net::TextServer &server, Generator &generator, const ServeOptions &options) {
    PortWorker worker;
    const auto wake = [&server] { server.Wake(); };
    // The end of a sweep may be waited for at either door.
    std::atomic<vxi11::Door *> door_to_wake{nullptr};
    const auto wake_both = [&server, &door_to_wake] {
        server.Wake();
        if (vxi11::Door *door = door_to_wake.load()) door->Wake();
    };
    GeneratorInstrument instrument(generator, instrument::kDefaultKhz, worker, wake_both);
    const Commands commands(instrument, options.response_run);
    ScpiConnections connections(commands, worker, wake);
    const std::unique_ptr<vxi11::Door> door = options.vxi11 ? OpenVxi11(options, commands, worker, instrument) : nullptr;
    door_to_wake = door.get();
    const auto announcement = options.announce ? Announce(server.bound(), door != nullptr) : nullptr;
    server.Serve(connections);
    if (door) door->Close();
    instrument.StopSweeps();
    worker.Stop();
    door_to_wake = nullptr;
}

}  // namespace

ServeOutcome Serve(Generator &generator, const ServeOptions &options) {
    net::TextServer server;
    std::string failure;
    // The address is read when the command line is.
    if (!server.Listen(*net::ReadListenAddress(options.listen), failure)) {
        const std::string advice =
            server.address_in_use() ? " (another program listens there: choose another with --listen ADDRESS:PORT)" : "";
        process::WriteErrorLine("ddsctl: cannot listen on " + options.listen + ": " + failure + advice);
        return {ServeEnd::kCannotListen, 0};
    }
    ServeOutcome outcome;
    if (!generator.Open(options.port_name)) {
        outcome.end = ServeEnd::kPortFailed;
    } else if (process::TerminationSignal() == 0 && generator.Program(kDefaultKhz)) {
        TellWhereItServes(server, options);
        ServeOn(server, generator, options);
    } else if (process::TerminationSignal() == 0) {
        outcome.end = ServeEnd::kPortFailed;
    }
    generator.Close();
    outcome.signal = process::TerminationSignal();
    return outcome;
}

}  // namespace instrument
