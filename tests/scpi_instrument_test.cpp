// The SCPI commands on the generator itself, on the recording port-line library: what FREQ?,
// SYST:ERR? and *ESR? tell once a load did not go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "call_log.h"
#include "generator.h"
#include "generator_instrument.h"
#include "session.h"

namespace {

// The line calls that the opening and the start-up frequency make.
long StartUpLineCalls() {
    testsupport::RecordingFile recording;
    ddsctl::Generator generator{nullptr};
    generator.Open("COM1");
    generator.Program(100);
    generator.Close();
    const auto calls = recording.Calls();
    return std::count_if(calls.begin(), calls.end(), [](const std::string &call) {
        return call.rfind("DTR ", 0) == 0 || call.rfind("RTS ", 0) == 0 || call.rfind("TXD ", 0) == 0;
    });
}

class AfterAFailedLoad : public testing::Test {
protected:
    void SetUp() override {
        // The port stops working in the second word of the first load after the start-up.
        setenv("TIRVO_RECORD_GONE_AT", std::to_string(StartUpLineCalls() + 60).c_str(), 1);
        ASSERT_TRUE(generator_.Open("COM1"));
        ASSERT_TRUE(generator_.Program(100));
    }
    void TearDown() override {
        generator_.Close();
        unsetenv("TIRVO_RECORD_GONE_AT");
    }

    testsupport::RecordingFile recording_;
    ddsctl::Generator generator_{[](const std::string &) {}};
    ddsctl::GeneratorInstrument instrument_{generator_, 100};
    scpi::Session session_{instrument_};
};

TEST_F(AfterAFailedLoad, TheFrequencyIsNotANumberAndTheErrorAnExecutionError) {
    EXPECT_EQ(session_.Execute("FREQ?"), "9.999999311E+04");
    EXPECT_EQ(session_.Execute("FREQ 1kHz;*OPC?;SYST:ERR?;FREQ?"), "1;-240,\"Hardware error\";9.91E+37");
    EXPECT_EQ(session_.Execute("*ESR?"), "16");
    EXPECT_EQ(session_.Execute("FREQ?"), "9.91E+37");
    // A refused value sends nothing and changes nothing; the next load fails as well.
    EXPECT_EQ(session_.Execute("FREQ 30MHZ;SYST:ERR?;FREQ?"), "-222,\"Data out of range\";9.91E+37");
    EXPECT_EQ(session_.Execute("*RST;SYST:ERR?;FREQ?;*ESR?"), "-240,\"Hardware error\";9.91E+37;16");
}

// Every other client sees it as well: the frequency is the instrument's.
TEST_F(AfterAFailedLoad, EveryConnectionSeesIt) {
    scpi::Session other{instrument_};
    session_.Execute("FREQ 1kHz");
    EXPECT_EQ(other.Execute("FREQ?;SYST:ERR?"), "9.91E+37;0,\"No error\"");
}

TEST(GeneratorInstrument, AFrequencyThatWentOutIsTheOneOnTheOutput) {
    testsupport::RecordingFile recording;
    ddsctl::Generator generator{[](const std::string &) {}};
    ASSERT_TRUE(generator.Open("COM1"));
    ddsctl::GeneratorInstrument instrument{generator, 100};
    scpi::Session session{instrument};
    EXPECT_EQ(session.Execute("FREQ 1kHz;FREQ?;SYST:ERR?"), "9.999959730E+02;0,\"No error\"");
    EXPECT_EQ(session.Execute("OUTP OFF;OUTP?"), "0");
    generator.Close();
}

}  // namespace
