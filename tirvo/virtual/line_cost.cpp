#include "line_cost.h"

#include <charconv>
#include <cmath>

#include "pause.h"

namespace tirvo {

namespace {

class CostlyPort final : public LinePort {
public:
    CostlyPort(std::unique_ptr<LinePort> port, double milliseconds) : port_(std::move(port)), cost_(milliseconds) {}

    void SetDtr(bool high) override {
        PauseMilliseconds(cost_);
        port_->SetDtr(high);
    }
    void SetRts(bool high) override {
        PauseMilliseconds(cost_);
        port_->SetRts(high);
    }
    void SetTxd(bool high) override {
        PauseMilliseconds(cost_);
        port_->SetTxd(high);
    }
    void Close() override { port_->Close(); }

private:
    std::unique_ptr<LinePort> port_;
    double cost_;
};

}  // namespace

std::optional<double> ReadLineCost(const std::string &text) {
    // Read with "." as the point whatever the locale of the program that loaded the library.
    double amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (error != std::errc() || !std::isfinite(amount) || amount < 0 || text[0] == '-') return std::nullopt;
    const std::string unit(end, text.data() + text.size());
    if (unit == "ms") return amount;
    if (unit == "us") return amount / 1000;
    return std::nullopt;
}

std::unique_ptr<LinePort> WithLineCost(std::unique_ptr<LinePort> port, double milliseconds) {
    if (milliseconds <= 0) return port;
    return std::make_unique<CostlyPort>(std::move(port), milliseconds);
}

}  // namespace tirvo
