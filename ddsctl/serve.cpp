#include "serve.h"

#include <map>
#include <memory>

#include "announcement.h"
#include "commands.h"
#include "identity.h"
#include "interruption.h"
#include "line_server.h"
#include "output.h"
#include "session.h"

namespace ddsctl {

namespace {

// The generator as the SCPI commands see it.
class GeneratorInstrument final : public scpi::Instrument {
public:
    explicit GeneratorInstrument(Generator &generator) : generator_(generator) {}

    double ClockKhz() const override { return generator_.ClockKhz(); }
    double FrequencyKhz() const override { return kilohertz_; }
    bool OutputOn() const override { return generator_.OutputOn(); }
    bool Program(double kilohertz) override {
        kilohertz_ = kilohertz;
        return generator_.Program(kilohertz);
    }
    bool SetOutput(bool on) override { return generator_.SetOutput(on); }
    std::string Identity() const override { return std::string(kMaker) + "," + kModel + ",0," + DDS_VERSION; }

private:
    Generator &generator_;
    double kilohertz_ = scpi::kDefaultKhz;
};

// One session for each connection, all on the one instrument.
class ScpiHandler final : public LineHandler {
public:
    explicit ScpiHandler(scpi::Instrument &instrument) : instrument_(instrument) {}

    void Connected(Client client) override { sessions_.emplace(client, std::make_unique<scpi::Session>(instrument_)); }
    std::optional<std::string> Line(Client client, std::string_view line) override {
        const auto found = sessions_.find(client);
        if (found == sessions_.end()) return std::nullopt;
        return found->second->Execute(line);
    }
    void LineTooLong(Client client) override {
        if (const auto found = sessions_.find(client); found != sessions_.end()) found->second->Push(scpi::Error::kCommand);
    }
    // A session stays until its last line has run.
    void Disconnected(Client client) override { sessions_.erase(client); }

private:
    scpi::Instrument &instrument_;
    std::map<Client, std::unique_ptr<scpi::Session>> sessions_;
};

}  // namespace

int ServeCommand(Generator &generator, const Invocation &invocation) {
    LineServer server;
    std::string failure;
    // The address is read when the command line is.
    if (!server.Listen(*ReadListenAddress(invocation.listen), failure)) {
        WriteErrorLine("ddsctl: cannot listen on " + invocation.listen + ": " + failure);
        return kPortFailed;
    }
    if (!generator.Open(invocation.port_name)) {
        generator.Close();
        return kPortFailed;
    }
    int status = kDone;
    if (TerminationSignal() == 0 && generator.Program(scpi::kDefaultKhz)) {
        if (!server.loopback()) {
            WriteErrorLine("ddsctl: " + server.bound() +
                           " can be reached from other machines: SCPI has no login, so anyone who can reach it "
                           "can drive the generator");
        }
        WriteLine("ddsctl: serving SCPI for " + invocation.port + " on " + server.bound());
        GeneratorInstrument instrument(generator);
        ScpiHandler handler(instrument);
        const auto announcement = invocation.announce ? Announce(server.bound()) : nullptr;
        server.Serve(handler);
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
