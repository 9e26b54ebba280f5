#include "tirvo/known_levels.h"

#include <optional>

namespace tirvo {

namespace {

class KnownLevelsPort final : public LinePort {
public:
    explicit KnownLevelsPort(std::unique_ptr<LinePort> port) : port_(std::move(port)) {}

    void SetDtr(bool high) override { Set(dtr_, high, &LinePort::SetDtr); }
    void SetRts(bool high) override { Set(rts_, high, &LinePort::SetRts); }
    void SetTxd(bool high) override { Set(txd_, high, &LinePort::SetTxd); }
    bool TakePause(double milliseconds) override { return port_->TakePause(milliseconds); }
    void Flush() override { port_->Flush(); }
    void Close() override { port_->Close(); }
    InputLevels ReadInputs() override { return port_->ReadInputs(); }
    bool TakeReceivedBreak() override { return port_->TakeReceivedBreak(); }

private:
    void Set(std::optional<bool> &known, bool high, void (LinePort::*set)(bool)) {
        if (known == high) return;
        known.reset();  // stays unknown when the call fails
        (port_.get()->*set)(high);
        known = high;
    }

    std::unique_ptr<LinePort> port_;
    std::optional<bool> dtr_, rts_, txd_;
};

}  // namespace

std::unique_ptr<LinePort> WithKnownLevels(std::unique_ptr<LinePort> port) {
    return std::make_unique<KnownLevelsPort>(std::move(port));
}

}  // namespace tirvo
