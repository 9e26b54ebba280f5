#include "serve.h"

#include "announcement.h"
#include "commands.h"
#include "generator_instrument.h"
#include "interruption.h"
#include "text_server.h"
#include "output.h"
#include "port_worker.h"
#include "scpi_connections.h"

namespace ddsctl {

namespace {

void TellWhereItServes(const TextServer &server, const Invocation &invocation) {
    if (!server.loopback()) {
        WriteErrorLine("ddsctl: " + server.bound() +
                       " can be reached from other machines: SCPI has no login, so anyone who can reach it "
                       "can drive the generator");
    }
    WriteLine("ddsctl: serving SCPI for " + invocation.port + " on " + server.bound());
}

// The port's work goes on on a worker while the server answers; once serving ends (a signal) a
// sweep that goes on ends at its step in progress, and the worker finishes the job in progress
// before the port is closed.
void Serve(TextServer &server, Generator &generator) {
    PortWorker worker;
    const auto wake = [&server] { server.Wake(); };
    GeneratorInstrument instrument(generator, scpi::kDefaultKhz, worker, wake);
    ScpiConnections connections(instrument, worker, wake);
    server.Serve(connections);
    instrument.StopSweeps();
    worker.Stop();
}

}  // namespace

int ServeCommand(Generator &generator, const Invocation &invocation) {
    TextServer server;
    std::string failure;
    // The address is read when the command line is.
    if (!server.Listen(*ReadListenAddress(invocation.listen), failure)) {
        const std::string advice =
            server.address_in_use() ? " (another program listens there: choose another with --listen ADDRESS:PORT)" : "";
        WriteErrorLine("ddsctl: cannot listen on " + invocation.listen + ": " + failure + advice);
        return kPortFailed;
    }
    if (!generator.Open(invocation.port_name)) {
        generator.Close();
        return kPortFailed;
    }
    int status = kDone;
    if (TerminationSignal() == 0 && generator.Program(scpi::kDefaultKhz)) {
        TellWhereItServes(server, invocation);
        const auto announcement = invocation.announce ? Announce(server.bound()) : nullptr;
        Serve(server, generator);
    } else if (TerminationSignal() == 0) {
        status = kPortFailed;
    }
    generator.Close();
    if (TerminationSignal() != 0) {
        status = 128 + TerminationSignal();
        WriteErrorLine("ddsctl: interrupted; " + invocation.port + " is closed");
    }
    return status;
}

}  // namespace ddsctl
