// The SCPI commands alone, on an instrument that notes what it is asked: each case a few lines,
// the answer each must give, and what must reach the instrument.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "error_queue.h"
#include "session.h"

namespace {

class NotingInstrument final : public scpi::Instrument {
public:
    double ClockKhz() const override { return clock_khz; }
    double FrequencyKhz() const override { return kilohertz; }
    bool OutputOn() const override { return on; }
    bool Program(double given) override {
        kilohertz = given;
        calls.push_back("program " + Text(given));
        return working;
    }
    bool SetOutput(bool given) override {
        on = given;
        calls.push_back(given ? "output on" : "output off");
        return working;
    }
    std::string Identity() const override { return "maker,model,0,1.0"; }

    static std::string Text(double number) {
        char text[64];
        std::snprintf(text, sizeof text, "%.12g", number);
        return text;
    }

    double clock_khz = 50000;
    double kilohertz = 100;
    bool on = true;
    bool working = true;
    std::vector<std::string> calls;
};

struct Exchange {
    std::string line;
    std::optional<std::string> answer;  // nullopt: none
};

struct SessionCase {
    std::string name;
    std::vector<Exchange> exchanges;
    std::vector<std::string> calls;
};

void PrintTo(const SessionCase &c, std::ostream *out) { *out << c.name; }

const std::string kNoError = "0,\"No error\"";
const std::optional<std::string> kNothing;

const SessionCase kSessionCases[] = {
    {"identity and version", {{"*IDN?", "maker,model,0,1.0"}, {"SYST:VERS?", "1999.0"}}, {}},
    // Every form of the frequency header, and its units.
    {"frequency forms",
     {{"FREQ 1000", kNothing},
      {"freq 1000 HZ", kNothing},
      {"SOURce:FREQuency:CW 2.5kHz", kNothing},
      {":SOUR:FREQ:FIX 1.5 MHZ", kNothing},
      {"source:frequency:fixed 1.5MAHZ", kNothing},
      {"FREQ:CW +1.25E+3", kNothing},
      {"FREQ 0.001GHZ", kNothing},
      {"FREQ .5e6", kNothing},
      {"SYST:ERR?", kNoError}},
     {"program 1", "program 1", "program 2.5", "program 1500", "program 1500", "program 1.25", "program 1000",
      "program 500"}},
    {"frequency keywords",
     {{"FREQ MIN", kNothing}, {"FREQ DEF", kNothing}, {"FREQ maximum", kNothing}, {"FREQ? MAX", "2.499999999E+07"},
      {"FREQ? MIN", "0.000000000E+00"}},
     {"program 0", "program 100", "program 24999.9999884"}},
    // The actual frequency: the tuning word's, in Hz, NR3.
    {"the actual frequency",
     {{"FREQ 1MHZ", kNothing}, {"FREQ?", "9.999999893E+05"}, {"SOUR:FREQ:CW?", "9.999999893E+05"}, {"FREQ 0", kNothing},
      {"FREQ?", "0.000000000E+00"}},
     {"program 1000", "program 0"}},
    {"output",
     {{"OUTP OFF", kNothing}, {"OUTP?", "0"}, {"outp:stat on", kNothing}, {"OUTPut:STATe?", "1"}, {"OUTP 0", kNothing},
      {"OUTP 1", kNothing}},
     {"output off", "output on", "output off", "output on"}},
    // Several commands on a line: one answer line; after ";" a header starts from the path of the
    // one before it (SOUR:FREQ: here), or from the root.
    {"commands joined by semicolons",
     {{"FREQ 2kHz;*OPC?", "1"},
      {"SOUR:FREQ:CW 3kHz;CW?", "2.999999560E+03"},
      {"OUTP OFF;OUTP?;:FREQ?", "0;2.999999560E+03"},
      {"OUTP ON;", kNothing},
      {"*ESR?", "0"}},
     {"program 2", "program 3", "output off", "output on"}},
    {"reset",
     {{"FREQ 5MHZ;OUTP OFF", kNothing}, {"*RST", kNothing}, {"OUTP?", "1"}, {"FREQ?", "9.999999311E+04"}},
     {"program 5000", "output off", "program 100", "output on"}},
    // Refused values send nothing; each error is queued in order and read oldest first.
    {"errors",
     {{"FREQ 25MHZ", kNothing},
      {"FREQ -1", kNothing},
      {"FREQ 1e999", kNothing},
      {"VOLT 1", kNothing},
      {"FREQ", kNothing},
      {"FREQ 1,2", kNothing},
      {"FREQ 1 PARSEC", kNothing},
      {"FREQ LOUD", kNothing},
      {"OUTP MAYBE", kNothing},
      {"*IDN", kNothing},
      {"SYST:VERS", kNothing},
      {"FR@Q 1", kNothing},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR:NEXT?", "-222,\"Data out of range\""},
      {"SYST:ERR?;SYST:ERR?;SYST:ERR?", "-222,\"Data out of range\";-113,\"Undefined header\";-109,\"Missing parameter\""},
      {"SYST:ERR?", "-108,\"Parameter not allowed\""},
      {"SYST:ERR?", "-102,\"Syntax error\""},
      {"SYST:ERR?", "-100,\"Command error\""},
      {"SYST:ERR?", "-100,\"Command error\""},
      {"SYST:ERR?", "-113,\"Undefined header\""},
      {"SYST:ERR?", "-113,\"Undefined header\""},
      {"SYST:ERR?", "-102,\"Syntax error\""},
      {"SYST:ERR?", kNoError}},
     {}},
    {"garbage",
     {{std::string("FREQ 1\x01\xff", 8), kNothing}, {"\"FREQ 1", kNothing}, {";", kNothing}, {"FREQ 1;;FREQ 2", kNothing},
      {"?", kNothing}, {"", kNothing}, {"   ", kNothing}, {"SYST:ERR?", "-102,\"Syntax error\""},
      {"SYST:ERR?", "-102,\"Syntax error\""}, {"SYST:ERR?", "-102,\"Syntax error\""}, {"SYST:ERR?", "-102,\"Syntax error\""},
      {"SYST:ERR?", "-102,\"Syntax error\""}, {"SYST:ERR?", kNoError}},
     {"program 0.001", "program 0.002"}},
    // *ESR? tells the classes of the errors since it was last read; *CLS empties both.
    {"event status and clear",
     {{"FOO", kNothing}, {"FREQ 30MHZ", kNothing}, {"*ESR?", "48"}, {"*ESR?", "0"}, {"*OPC", kNothing},
      {"*ESR?", "1"}, {"FOO", kNothing}, {"*CLS", kNothing}, {"SYST:ERR?", kNoError}, {"*ESR?", "0"},
      {"*WAI;*OPC?", "1"}},
     {}},
};

class SessionRuns : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionRuns, EachLineAndAnswersItsQueries) {
    NotingInstrument instrument;
    scpi::Session session(instrument);
    for (const Exchange &exchange : GetParam().exchanges) {
        EXPECT_EQ(session.Execute(exchange.line), exchange.answer) << exchange.line;
    }
    EXPECT_EQ(instrument.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionRuns, testing::ValuesIn(kSessionCases),
                         [](const auto &info) { return testsupport::NumberedName(info.index, info.param.name); });

// A full queue keeps its oldest errors and ends in -350; reading makes room again.
TEST(ErrorQueue, OverflowReplacesTheLastErrorAndReadingMakesRoom) {
    NotingInstrument instrument;
    scpi::Session session(instrument);
    for (std::size_t k = 0; k < scpi::ErrorQueue::kCapacity + 5; ++k) session.Execute("FREQ -1");
    EXPECT_EQ(session.errors().size(), scpi::ErrorQueue::kCapacity);
    for (std::size_t k = 0; k + 1 < scpi::ErrorQueue::kCapacity; ++k) {
        ASSERT_EQ(session.Execute("SYST:ERR?"), "-222,\"Data out of range\"") << k;
    }
    EXPECT_EQ(session.Execute("SYST:ERR?"), "-350,\"Queue overflow\"");
    EXPECT_EQ(session.Execute("SYST:ERR?"), kNoError);
    EXPECT_EQ(session.Execute("*ESR?"), "24");  // execution and device errors
}

// Two sessions on one instrument share its state, never their errors.
TEST(ErrorQueue, EachSessionHasItsOwn) {
    NotingInstrument instrument;
    scpi::Session first(instrument), second(instrument);
    first.Execute("BOGUS");
    second.Execute("FREQ 2kHz;OUTP OFF");
    EXPECT_EQ(first.Execute("FREQ?;OUTP?"), "1.999991946E+03;0");
    EXPECT_EQ(second.Execute("SYST:ERR?"), kNoError);
    EXPECT_EQ(first.Execute("SYST:ERR?"), "-113,\"Undefined header\"");
}

TEST(Session, AFailedSendIsAHardwareError) {
    NotingInstrument instrument;
    instrument.working = false;
    scpi::Session session(instrument);
    session.Execute("FREQ 1kHz");
    EXPECT_EQ(session.Execute("SYST:ERR?"), "-240,\"Hardware error\"");
}

// The module's own clock: its limit and its actual frequencies.
TEST(Session, TheRangeAndTheAnswersFollowTheClock) {
    NotingInstrument instrument;
    instrument.clock_khz = 49999.2;
    scpi::Session session(instrument);
    EXPECT_EQ(session.Execute("FREQ 24999.6KHZ;SYST:ERR?"), "-222,\"Data out of range\"");
    // floor(10000 / 49999.2 x 2^32) = 859007203, x 49999.2 / 2^32 = 9999999.9960 Hz.
    EXPECT_EQ(session.Execute("FREQ 10MHZ;FREQ?"), "9.999999996E+06");
    EXPECT_EQ(session.Execute("FREQ? MAX"), "2.499959999E+07");
    EXPECT_EQ(instrument.calls, std::vector<std::string>{"program 10000"});
}

// The largest frequency taken has the largest tuning word, on any clock.
TEST(Session, TheMaximumIsTheLargestTuningWord) {
    for (const double clock : {50000.0, 49999.2, 50000.8, 1000.0, 100000.0, 33333.333}) {
        const double maximum = scpi::MaximumKhz(clock);
        EXPECT_EQ(std::floor(maximum / clock * 4294967296.0), 2147483647.0) << clock;
        EXPECT_LT(maximum, clock / 2) << clock;
    }
}

struct ParameterCase {
    std::string text;
    std::optional<double> kilohertz;
};

TEST(Session, FrequencyParametersInHzOrWithTheirSuffix) {
    const ParameterCase cases[] = {
        {"1000", 1},          {"1000HZ", 1},      {"1 khz", 1},        {"1MHZ", 1000},   {"1mahz", 1000},
        {"0.001GHZ", 1000},   {"1E3", 1},         {"1e-3 kHz", 1e-3},  {"+2.5", 0.0025}, {"-1", -0.001},
        {".5MHZ", 500},       {"5.", 0.005},      {"1e99999999999", INFINITY},           {"1e-99999999999", 0},
        {"", std::nullopt},   {"E3", std::nullopt}, {"1e", std::nullopt}, {"1.2.3", std::nullopt},
        {"1 MZ", std::nullopt}, {"1 M", std::nullopt}, {".", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const ParameterCase &c : cases) EXPECT_EQ(scpi::ReadFrequencyParameter(c.text), c.kilohertz) << c.text;
}

}  // namespace
