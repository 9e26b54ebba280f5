// The generator driven from the calling thread, one sequence at a time.
#include "driver.h"
#include "generator.h"
#include "portlines.h"

namespace ddsctl {

namespace {

class DirectGenerator final : public Generator {
public:
    bool Open(const std::string &port) override {
        if (portlines::OPENCOM((port + ":").c_str()) == 0) return false;
        portlines::DTR(0);
        portlines::RTS(0);
        portlines::TXD(0);
        programmed_ = false;
        return true;
    }

    void Program(double kilohertz) override {
        if (programmed_) {
            synth::SetFrequency(kilohertz);
        } else {
            synth::InitSynthesizer(kilohertz);
            programmed_ = true;
        }
    }

    void Close() override { portlines::CLOSECOM(); }

private:
    bool programmed_ = false;
};

}  // namespace

std::unique_ptr<Generator> MakeGenerator(void (*tell)(const std::string &message)) {
    portlines::SetMissingReport(tell);
    return std::make_unique<DirectGenerator>();
}

}  // namespace ddsctl
