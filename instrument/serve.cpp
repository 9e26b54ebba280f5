#include "instrument/serve.h"

#include "instrument/announcement.h"
#include "instrument/command_table.h"
#include "instrument/generator_instrument.h"
#include "process/interruption.h"
#include "net/text_server.h"
#include "process/output.h"
#include "instrument/port_worker.h"
#include "instrument/scpi_connections.h"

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

// The port's work goes on on a worker while the server answers; once serving ends (a signal) a
// sweep that goes on ends at its step in progress, and the worker finishes the job in progress
// before the port is closed.
void ServeOn(net::TextServer &server, Generator &generator) {
    PortWorker worker;
    const auto wake = [&server] { server.Wake(); };
    GeneratorInstrument instrument(generator, instrument::kDefaultKhz, worker, wake);
    const Commands commands(instrument);
    ScpiConnections connections(commands, worker, wake);
    server.Serve(connections);
    instrument.StopSweeps();
    worker.Stop();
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
        const auto announcement = options.announce ? Announce(server.bound()) : nullptr;
        ServeOn(server, generator);
    } else if (process::TerminationSignal() == 0) {
        outcome.end = ServeEnd::kPortFailed;
    }
    generator.Close();
    outcome.signal = process::TerminationSignal();
    return outcome;
}

}  // namespace instrument
