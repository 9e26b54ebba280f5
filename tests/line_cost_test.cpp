// A virtual port given a set cost per line change, through the real port-line library: each
// change takes at least that long, the chip still takes every word, and a cost that cannot be
// read makes the opening fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/call_log.h"
#include "tests/support/comma_locale.h"
#include "synth/driver.h"
#include "portlines/portlines.h"
#include "tests/support/sim_log.h"
#include "tests/support/temporary_folder.h"
#include "tools/vcd_reader.h"

namespace {

class LineCost : public testing::Test {
protected:
    void TearDown() override {
        portlines::CLOSECOM();
        unsetenv("TIRVO_COM1");
    }

    bool Open(const std::string &target) {
        setenv("TIRVO_COM1", target.c_str(), 1);
        const bool opened = portlines::OPENCOM("COM1:") != 0;
        portlines::DTR(0);
        portlines::RTS(0);
        portlines::TXD(0);
        return opened;
    }

    testsupport::TemporaryFolder folder;
};

struct CostCase {
    const char *setting;
    std::int64_t microseconds;
};

class EachChange : public LineCost, public testing::WithParamInterface<CostCase> {};

TEST_P(EachChange, TakesAtLeastTheCost) {
    const std::string file = folder.File("lines.vcd");
    ASSERT_TRUE(Open(std::string(GetParam().setting) + ":" + file));
    synth::SetFrequency(200);
    portlines::CLOSECOM();
    const vcd::Dump dump = vcd::Read(file);
    EXPECT_TRUE(dump.faults.empty());
    EXPECT_GT(dump.changes.size(), 100u);
    EXPECT_GE(vcd::ShortestGap(dump), GetParam().microseconds);
}

INSTANTIATE_TEST_SUITE_P(Costs, EachChange,
                         testing::Values(CostCase{"vcd@1ms", 1000}, CostCase{"vcd@0.25ms", 250},
                                         CostCase{"vcd@400us", 400}));

TEST_F(LineCost, TheChipBehindACostlyPortTakesEveryWord) {
    const std::string file = folder.File("chip.log");
    ASSERT_TRUE(Open("sim@0.5ms:" + file));
    synth::InitSynthesizer(200);
    const testsupport::Told told = testsupport::LastTold(testsupport::ReadLines(file));
    EXPECT_NEAR(told.kilohertz, 200, testsupport::kStepKhz);
    EXPECT_TRUE(told.running);
}

// The library is loaded by programs whose users may write numbers with a comma: the cost is still
// read, and the chip's report still written, with "." as the point.
TEST_F(LineCost, KeepsThePointInACommaLocale) {
    const testsupport::CommaLocale comma_locale;
    if (!comma_locale.active()) GTEST_SKIP() << testsupport::CommaLocaleMissing();
    const std::string file = folder.File("chip.log");
    ASSERT_TRUE(Open("sim@0.25ms:" + file));
    synth::InitSynthesizer(200);
    portlines::CLOSECOM();
    const std::vector<std::string> lines = testsupport::ReadLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[lines.size() - 2].find("-> 199.999998 kHz (tuning word 17179869), running"), std::string::npos)
        << lines[lines.size() - 2];
}

struct RefusedCost {
    const char *setting;
    const char *reason;  // what the opening's failure says after the setting
};

void PrintTo(const RefusedCost &c, std::ostream *out) { *out << c.setting; }

constexpr const char *kNotATime = "the cost of a line change after \"@\" is a time such as 1ms or 250us";
constexpr const char *kTooLong =
    "the cost of a line change after \"@\" is at most 1000ms (1 s): each word takes some fifty changes";

class RefusedCosts : public LineCost, public testing::WithParamInterface<RefusedCost> {};

TEST_P(RefusedCosts, MakeTheOpeningFailSayingWhy) {
    EXPECT_FALSE(Open(GetParam().setting));
    const std::string error = portlines::LastError();
    EXPECT_NE(error.find(std::string("\"") + GetParam().setting + "\": " + GetParam().reason), std::string::npos)
        << error;
}

INSTANTIATE_TEST_SUITE_P(Settings, RefusedCosts,
                         testing::Values(RefusedCost{"sim@", kNotATime}, RefusedCost{"sim@1", kNotATime},
                                         RefusedCost{"sim@-1ms", kNotATime}, RefusedCost{"sim@+1ms", kNotATime},
                                         RefusedCost{"sim@fast", kNotATime}, RefusedCost{"sim@1s", kNotATime},
                                         RefusedCost{"sim@nanms", kNotATime}, RefusedCost{"sim@infms", kNotATime},
                                         RefusedCost{"sim@1e-400ms", kNotATime}, RefusedCost{"sim@1e-310ms", kNotATime},
                                         RefusedCost{"sim@1000.001ms", kTooLong}, RefusedCost{"sim@1e9ms", kTooLong},
                                         RefusedCost{"sim@1e400ms", kTooLong}, RefusedCost{"sim@2000000us", kTooLong}));

// The longest cost is taken, in either unit.
TEST_F(LineCost, TakesACostOfUpToOneSecond) {
    for (const char *setting : {"sim@1000ms", "sim@1e6us", "sim@0ms"}) {
        setenv("TIRVO_COM1", setting, 1);
        EXPECT_NE(portlines::OPENCOM("COM1:"), 0) << setting;  // the lines left as they are: no cost paid
        portlines::CLOSECOM();
    }
}

}  // namespace
