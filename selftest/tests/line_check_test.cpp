// The self-test's measurement and what it tells, on a loopback plug of the test's own that lives
// in simulated time: each change reaches the inputs a set delay after its call, with the faults
// of the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "selftest/check_report.h"
#include "selftest/line_check.h"

namespace selftest {
namespace {

struct Wiring {
    bool cts = true;
    bool dsr = true;
    bool dcd = true;
    bool rxd = true;
    bool rts_lost_while_dtr_on = false;
    bool inputs_on = false;
    int dsr_loses_every = 0;        // every n-th change of DTR does not reach DSR
    std::string unreadable;         // every reading fails with this reason
    int stop_after_sets = -1;       // Stopped() from this many Set calls on
    double delay_ms = 1;            // from a Set call to the inputs
};

class SimulatedPlug final : public LoopbackLines {
public:
    explicit SimulatedPlug(Wiring wiring) : wiring_(std::move(wiring)) {}

    void Set(Output line, bool on) override {
        ++sets_;
        if (stopped_) ++sets_after_stop_;
        bool *level = line == Output::kDtr ? &dtr_ : line == Output::kRts ? &rts_ : &txd_;
        if (*level == on) return;
        *level = on;
        Arrival arrival{now_ + wiring_.delay_ms, far_dtr_, far_rts_, false};
        if (line == Output::kDtr) {
            ++dtr_changes_;
            const bool lost = wiring_.dsr_loses_every > 0 && dtr_changes_ % wiring_.dsr_loses_every == 0;
            if (!lost) arrival.dtr = on;
        } else if (line == Output::kRts) {
            if (!(wiring_.rts_lost_while_dtr_on && dtr_)) arrival.rts = on;
        } else {
            arrival.break_came = on;
        }
        far_dtr_ = arrival.dtr;
        far_rts_ = arrival.rts;
        arrivals_.push_back(arrival);
    }

    std::optional<bool> Read(Input input) override {
        if (!wiring_.unreadable.empty()) return std::nullopt;
        Land();
        if (wiring_.inputs_on) return input != Input::kReceivedBreak;
        switch (input) {
        case Input::kCts:
            return wiring_.cts && cts_;
        case Input::kDsr:
            return wiring_.dsr && dsr_;
        case Input::kDcd:
            return wiring_.dcd && dcd_;
        case Input::kReceivedBreak:
            break;
        }
        const bool came = wiring_.rxd && breaks_ > 0;
        breaks_ = 0;
        return came;
    }
    std::string Unreadable() override { return wiring_.unreadable; }
    double Now() override { return now_; }
    void Rest() override { now_ += 1.0 / 128; }  // exact in binary: a whole delay is a whole number of rests
    bool Stopped() override {
        if (wiring_.stop_after_sets >= 0 && sets_ >= wiring_.stop_after_sets) stopped_ = true;
        return stopped_;
    }

    int sets_after_stop() const { return sets_after_stop_; }

private:
    struct Arrival {
        double due;
        bool dtr;
        bool rts;
        bool break_came;
    };
    void Land() {
        while (!arrivals_.empty() && arrivals_.front().due <= now_) {
            dsr_ = dcd_ = arrivals_.front().dtr;
            cts_ = arrivals_.front().rts;
            if (arrivals_.front().break_came) ++breaks_;
            arrivals_.erase(arrivals_.begin());
        }
    }

    Wiring wiring_;
    double now_ = 0;
    bool dtr_ = false, rts_ = false, txd_ = false;
    bool far_dtr_ = false, far_rts_ = false;
    bool dsr_ = false, dcd_ = false, cts_ = false;
    int breaks_ = 0;
    int dtr_changes_ = 0;
    int sets_ = 0;
    int sets_after_stop_ = 0;
    bool stopped_ = false;
    std::vector<Arrival> arrivals_;
};

CheckTelling Check(const Wiring &wiring, CheckResult *result = nullptr, double *elapsed_ms = nullptr) {
    SimulatedPlug plug(wiring);
    CheckOutcome outcome;
    outcome.port = "COM1";
    outcome.result = RunCheck(plug, AllPatterns());
    if (result != nullptr) *result = outcome.result;
    if (elapsed_ms != nullptr) *elapsed_ms = plug.Now();
    return TellOutcome(outcome);
}

bool Has(const CheckTelling &telling, const std::string &line) {
    return std::find(telling.lines.begin(), telling.lines.end(), line) != telling.lines.end();
}

std::string Joined(const CheckTelling &telling) {
    std::string text;
    for (const std::string &line : telling.lines) text += line + "\n";
    return text;
}

TEST(LineCheck, AWiredPlugFollowsEverywhereAtTheCostItTakes) {
    const CheckTelling telling = Check(Wiring{});
    EXPECT_EQ(telling.status, 0) << Joined(telling);
    for (const char *line : {"DTR \u2192 DSR", "DTR \u2192 DCD", "RTS \u2192 CTS", "DTR and RTS together \u2192 CTS",
                             "RTS with DTR on \u2192 CTS", "TXD (a break) \u2192 RXD"}) {
        EXPECT_TRUE(Has(telling, std::string(line) + ": follows, 1.00 ms a change (1.00 to 1.00)")) << line << "\n"
                                                                                                    << Joined(telling);
    }
    // The start-up at 100 kHz as the session sends it, nine words (0xf800 ... 0xc000, then 0x6000
    // and 0x9000): 18 changes of DTR, 288 of TXD and 37 of RTS, and 612 pauses of 0.1 ms, 404.2 ms
    // at 1 ms a change. The load after it of the next tuning word into register 1 and the switch to
    // it (0x346f 0x2512 0x3683 0x2700 0x6800), from the levels the start-up left: 10 + 160 + 34
    // changes and 340 pauses, 238 ms.
    EXPECT_TRUE(Has(telling, "On COM1 a frequency load (5 words: 204 line changes and 340 pauses of 0.1 ms) takes "
                             "about 238 ms, the start-up (9 words) about 404 ms, at the median costs above (a TXD "
                             "change counted at its break's)"))
        << Joined(telling);
    EXPECT_EQ(telling.lines.back(), "every line follows");
}

struct FaultCase {
    const char *name;
    Wiring wiring;
    std::vector<std::string> told;  // lines among those told
    std::string last;               // the last line
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreToldByTheLineThatDoesNotFollowAndFailTheCheck) {
    const FaultCase &c = GetParam();
    double elapsed_ms = 0;
    const CheckTelling telling = Check(c.wiring, nullptr, &elapsed_ms);
    EXPECT_EQ(telling.status, 1);
    for (const std::string &line : c.told) EXPECT_TRUE(Has(telling, line)) << line << "\n" << Joined(telling);
    EXPECT_EQ(telling.lines.back(), c.last) << Joined(telling);
    // A line that does not follow is given up after a few changes, not waited for at each of a
    // hundred (three patterns watch CTS: 150 waits of the timeout).
    EXPECT_LT(elapsed_ms, 30 * kChangeTimeoutMs);
}

Wiring Unwired() {
    Wiring wiring;
    wiring.cts = wiring.dsr = wiring.dcd = wiring.rxd = false;
    return wiring;
}

INSTANTIATE_TEST_SUITE_P(
    Plugs, Faults,
    testing::Values(
        FaultCase{"CtsNotWired",
                  [] { Wiring w; w.cts = false; return w; }(),
                  {"RTS \u2192 CTS: does not follow (CTS stays off)", "DTR \u2192 DSR: follows, 1.00 ms a change (1.00 to 1.00)"},
                  "does not follow: RTS \u2192 CTS, DTR and RTS together \u2192 CTS, RTS with DTR on \u2192 CTS"},
        FaultCase{"RtsLostWhileDtrIsOn",
                  [] { Wiring w; w.rts_lost_while_dtr_on = true; return w; }(),
                  {"RTS \u2192 CTS: follows, 1.00 ms a change (1.00 to 1.00)",
                   "RTS with DTR on \u2192 CTS: does not follow (CTS stays off)"},
                  "does not follow: DTR and RTS together \u2192 CTS, RTS with DTR on \u2192 CTS"},
        FaultCase{"NoBreakComesBack",
                  [] { Wiring w; w.rxd = false; return w; }(),
                  {"TXD (a break) \u2192 RXD: does not follow (no break comes back)"},
                  "does not follow: TXD (a break) \u2192 RXD"},
        FaultCase{"DsrLosesSomeChanges",
                  [] { Wiring w; w.dsr_loses_every = 7; return w; }(),
                  {},
                  "does not follow: DTR \u2192 DSR, DTR \u2192 DCD, DTR and RTS together \u2192 DSR, DTR and RTS "
                  "together \u2192 DCD"},
        FaultCase{"NothingWired", Unwired(), {},
                  "nothing comes back: is a loopback plug on COM1? (pins 2\u20133, 7\u20138, 4\u20136\u20131)"},
        FaultCase{"InputsHeldOn",
                  [] { Wiring w; w.inputs_on = true; return w; }(),
                  {},
                  "the inputs are on whatever the outputs do: COM1 has no loopback plug (pins 2\u20133, 7\u20138, "
                  "4\u20136\u20131), or its inputs are held on"},
        FaultCase{"InputsUnreadable",
                  [] { Wiring w; w.unreadable = "a virtual port's input lines follow nothing"; return w; }(),
                  {},
                  "COM1 cannot be checked: a virtual port's input lines follow nothing"}),
    [](const testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST(LineCheck, AChangeThatSomeTimesDoesNotComeBackIsCounted) {
    Wiring wiring;
    wiring.dsr_loses_every = 7;
    CheckResult result;
    Check(wiring, &result);
    const auto dsr = std::find_if(result.followings.begin(), result.followings.end(), [](const Following &f) {
        return f.pattern == Pattern::kDtrAlone && f.input == Input::kDsr;
    });
    ASSERT_NE(dsr, result.followings.end());
    EXPECT_GT(dsr->followed, dsr->changes / 2);
    EXPECT_LT(dsr->followed, dsr->changes);
    EXPECT_EQ(FollowingLine(*dsr), "DTR \u2192 DSR: follows only " + std::to_string(dsr->followed) + " of " +
                                       std::to_string(dsr->changes) + " changes");
}

TEST(LineCheck, EndsWithinTheChangeInHandWhenStoppedAndLeavesTheLinesOff) {
    Wiring wiring;
    wiring.delay_ms = 20;
    wiring.stop_after_sets = 57;
    CheckResult result;
    const CheckTelling telling = Check(wiring, &result);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(telling.status, 1);
    EXPECT_EQ(telling.lines.back(), "stopped before the check was done");
}

TEST(LineCheck, StoppedSetsNothingButTheLinesOff) {
    Wiring wiring;
    wiring.delay_ms = 20;
    wiring.stop_after_sets = 57;
    SimulatedPlug plug(wiring);
    RunCheck(plug, AllPatterns());
    EXPECT_LE(plug.sets_after_stop(), 3);  // DTR, RTS and TXD off
}

TEST(LineCheck, TheOtherWayThatBringsRtsAloneBackIsNamed) {
    Wiring lost;
    lost.rts_lost_while_dtr_on = true;
    SimulatedPlug set_way(lost);
    SimulatedPlug other_way(Wiring{});
    CheckOutcome outcome;
    outcome.port = "/dev/ttyUSB0";
    outcome.way = "lines=each";
    outcome.other_way = "lines=both";
    outcome.other_way_port = "/dev/ttyUSB0,lines=both";
    outcome.result = RunCheck(set_way, AllPatterns());
    outcome.other_way_result = RunCheck(other_way, ModemLinePatterns());
    const CheckTelling telling = TellOutcome(outcome);
    EXPECT_EQ(telling.status, 1);
    EXPECT_TRUE(Has(telling, "with lines=both: RTS with DTR on \u2192 CTS: follows, 1.00 ms a change (1.00 to 1.00)"))
        << Joined(telling);
    EXPECT_TRUE(Has(telling, "A change of RTS alone does not come back with lines=each, but does with lines=both: "
                             "give the port as /dev/ttyUSB0,lines=both"))
        << Joined(telling);
}

struct SpreadCase {
    std::vector<double> costs;
    double least, median, most;
};

TEST(LineCheck, SpreadIsTheLeastTheMedianAndTheMost) {
    for (const SpreadCase &c : {SpreadCase{{3, 1, 2}, 1, 2, 3}, SpreadCase{{4, 1, 3, 2}, 1, 2.5, 4}, SpreadCase{{7}, 7, 7, 7}}) {
        const CostSpread spread = SpreadOf(c.costs);
        EXPECT_EQ(spread.least_ms, c.least);
        EXPECT_EQ(spread.median_ms, c.median);
        EXPECT_EQ(spread.most_ms, c.most);
    }
}

}  // namespace
}  // namespace selftest
