// The opening's warning about a slow port, once the start-up words are out: the figure it worked
// out before gives way to what those words took, in each form of warning the library gives.
#include <gtest/gtest.h>

#include <string>

#include "controller/startup_cost.h"

namespace {

struct NoticeCase {
    const char *name;
    const char *reason;
    tirvo::Nanoseconds startup;
    const char *told;
};

class StartupCost : public testing::TestWithParam<NoticeCase> {};

TEST_P(StartupCost, GivesWhatTheStartUpTook) {
    EXPECT_EQ(control::NoticeWithStartupCost(GetParam().reason, GetParam().startup, 7), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, StartupCost,
    testing::Values(
        // One break measured at the opening said 19 s; the start-up's 280 breaks said otherwise.
        NoticeCase{"EmulatedBreak",
                   "/dev/ttyUSB0: the adapter emulates the break (setting and clearing it took 241 ms), so one "
                   "frequency change will take about 19 s",
                   35'000'000'000,
                   "/dev/ttyUSB0: the adapter emulates the break (setting and clearing it took 241 ms); the "
                   "start-up's 7 words took 35 s here, so one frequency change takes about 25 s"},
        // The adapters' usual 1 ms a line change made it 6 times; 18 ms a change makes it far more.
        NoticeCase{"FtdiAdapterSlowerThanUsual",
                   "/dev/ttyUSB0: an FTDI adapter, which loads a frequency about 6 times faster in bit-bang mode: "
                   "set TIRVO_COMn=ftdi:A5 (ddsctl -p ftdi:A5)",
                   4'900'000'000,
                   "/dev/ttyUSB0: an FTDI adapter, which loads a frequency about 100 times faster in bit-bang mode: "
                   "set TIRVO_COMn=ftdi:A5 (ddsctl -p ftdi:A5); the start-up's 7 words took 4.9 s here, so one "
                   "frequency change takes about 3.5 s"},
        NoticeCase{"FtdiAdapterAlreadyFast",
                   "/dev/ttyUSB0: an FTDI adapter, which loads a frequency about 6 times faster in bit-bang mode: "
                   "set TIRVO_COMn=ftdi:A5 (ddsctl -p ftdi:A5)",
                   49'000'000,
                   "/dev/ttyUSB0: an FTDI adapter, which loads a frequency about as fast in bit-bang mode: set "
                   "TIRVO_COMn=ftdi:A5 (ddsctl -p ftdi:A5); the start-up's 7 words took 49 ms here, so one "
                   "frequency change takes about 35 ms"},
        NoticeCase{"AnyOtherWarning", "COM3: something else", 700'000'000,
                   "COM3: something else; the start-up's 7 words took 700 ms here, so one frequency change takes "
                   "about 500 ms"}),
    [](const testing::TestParamInfo<NoticeCase> &info) { return std::string(info.param.name); });

}  // namespace
