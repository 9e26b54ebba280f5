#include "tirvo/virtual/line_cost.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "tirvo/pause.h"

#if !defined(_WIN32)
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace tirvo {

namespace {

#if defined(_WIN32)

// Windows has no signals held back: the cost is the library's own pause.
class CostWait {
public:
    void Wait(double milliseconds) { PauseMilliseconds(milliseconds); }
};

#else

// Waits on a descriptor that becomes readable while one of the termination signals is pending,
// that is, held back by the program and not yet taken; it reads none of them.
class CostWait {
public:
    CostWait() {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal_number);
        signals_ = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    }
    ~CostWait() {
        if (signals_ >= 0) close(signals_);
    }
    CostWait(const CostWait &) = delete;
    CostWait &operator=(const CostWait &) = delete;

    void Wait(double milliseconds) {
        if (signals_ < 0) return PauseMilliseconds(milliseconds);
        timespec deadline {};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const double seconds = milliseconds / 1000;
        deadline.tv_sec += static_cast<time_t>(seconds);
        deadline.tv_nsec += static_cast<long>((seconds - std::floor(seconds)) * 1e9);
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_nsec -= 1'000'000'000;
            ++deadline.tv_sec;
        }
        for (;;) {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
            if (left.tv_nsec < 0) {
                left.tv_nsec += 1'000'000'000;
                --left.tv_sec;
            }
            if (left.tv_sec < 0) return;
            pollfd watched{signals_, POLLIN, 0};
            if (ppoll(&watched, 1, &left, nullptr) > 0) return;  // a signal waits
        }
    }

private:
    int signals_ = -1;
};

#endif

class CostlyPort final : public LinePort {
public:
    CostlyPort(std::unique_ptr<LinePort> port, double milliseconds) : port_(std::move(port)), cost_(milliseconds) {}

    void SetDtr(bool high) override {
        wait_.Wait(cost_);
        port_->SetDtr(high);
    }
    void SetRts(bool high) override {
        wait_.Wait(cost_);
        port_->SetRts(high);
    }
    void SetTxd(bool high) override {
        wait_.Wait(cost_);
        port_->SetTxd(high);
    }
    void Close() override { port_->Close(); }
    InputLevels ReadInputs() override { return port_->ReadInputs(); }
    bool TakeReceivedBreak() override { return port_->TakeReceivedBreak(); }

private:
    std::unique_ptr<LinePort> port_;
    double cost_;
    CostWait wait_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that from_chars finds out of range is too large rather than too small: the
// power of ten of its first significant digit, plus its exponent (saturated), is above 0.
bool TooLarge(std::string_view number) {
    const std::size_t exponent_at = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponent_at);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    long long place = 0;
    if (const std::size_t first = whole.find_first_not_of('0'); first != std::string_view::npos) {
        place = static_cast<long long>(whole.size() - first) - 1;
    } else if (point != std::string_view::npos) {
        place = -static_cast<long long>(mantissa.substr(point + 1).find_first_not_of('0')) - 1;
    }
    long long exponent = 0;
    if (exponent_at != std::string_view::npos) {
        for (const char c : number.substr(exponent_at)) {
            if (IsDigit(c) && exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        }
        if (number.find('-', exponent_at) != std::string_view::npos) exponent = -exponent;
    }
    return place + exponent > 0;
}

}  // namespace

LineCostReading ReadLineCost(const std::string &text) {
    const std::string form = "the cost of a line change after \"@\" is a time such as 1ms or 250us";
    const std::string longest = "the cost of a line change after \"@\" is at most 1000ms (1 s): each word takes some "
                                "fifty changes";
    // Read with "." as the point whatever the locale of the program that loaded the library.
    double amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (text.empty() || !(IsDigit(text[0]) || text[0] == '.')) return {0, form};  // no sign, no "inf"
    const std::string unit(end, text.data() + text.size());
    if (unit != "ms" && unit != "us") return {0, form};
    const std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
    if (error == std::errc::result_out_of_range) return {0, TooLarge(number) ? longest : form};
    if (error != std::errc()) return {0, form};
    const double milliseconds = unit == "ms" ? amount : amount / 1000;
    // A cost that no double holds to its precision is refused, not taken for another one.
    if (amount != 0 && !(milliseconds >= std::numeric_limits<double>::min())) return {0, form};
    if (milliseconds > kLongestLineCostMilliseconds) return {0, longest};
    return {milliseconds, {}};
}

std::unique_ptr<LinePort> WithLineCost(std::unique_ptr<LinePort> port, double milliseconds) {
    if (milliseconds <= 0) return port;
    return std::make_unique<CostlyPort>(std::move(port), milliseconds);
}

}  // namespace tirvo
