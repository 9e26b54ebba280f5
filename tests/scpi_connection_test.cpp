// The SCPI commands alone, on an instrument that notes what it is asked: each case a few lines,
// the answer each must give, and what must reach the instrument.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <variant>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "scpi/error_queue.h"
#include "instrument/frequency_answers.h"
#include "scpi/parameter.h"
#include "instrument/command_table.h"
#include "scpi/connection.h"
#include "tests/support/noting_instrument.h"

namespace {

using testsupport::NotingInstrument;


struct Exchange {
    std::string line;
    std::optional<std::string> answer;  // nullopt: none
};

struct ConnectionCase {
    std::string name;
    std::vector<Exchange> exchanges;
    std::vector<std::string> calls;
};

void PrintTo(const ConnectionCase &c, std::ostream *out) { *out << c.name; }

const std::string kNoError = "0,\"No error\"";
const std::optional<std::string> kNothing;

const ConnectionCase kConnectionCases[] = {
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
    // The path that a ";" carries on ends with its line: the next line starts from the root.
    {"each line starts from the root",
     {{"LIST:FREQ 2kHz;FREQ?", "2.000000000E+03"}, {"FREQ?", "9.999999311E+04"}, {"LIST:PHAS 90", kNothing},
      {"PHAS?", "0.000000000E+00"}},
     {}},
    {"reset",
     {{"FREQ 5MHZ;OUTP OFF", kNothing}, {"*RST", kNothing}, {"OUTP?", "1"}, {"FREQ?", "9.999999311E+04"}},
     {"program 5000", "output off", "program 100", "output on"}},
    // Refused values send nothing; each error is queued in order and read oldest first.
    {"errors",
     {{"FREQ 25MHZ", kNothing},
      {"FREQ -1", kNothing},
      {"FREQ 1e999", kNothing},
      {"LOUDness 1", kNothing},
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
      {"SYST:ERR?", "-131,\"Invalid suffix\""},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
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
    // Lab software for one-channel generators sends the channel's numeric suffix; the one
    // channel is 1, and a header without a suffix takes none.
    {"header suffixes",
     {{"SOURce1:FREQuency:CW 7MHZ", kNothing},
      {"OUTPut1 OFF", kNothing},
      {"sour01:freq 1kHz;OUTP1:STAT?", "0"},
      {"SOUR1:FREQ:CW 2kHz;CW 3kHz", kNothing},
      {"SOUR2:FREQ 1", kNothing},
      {"OUTP0?", kNothing},
      {"SOUR1:FREQ 1kHz;:OUTP3 ON", kNothing},
      {"FREQ2 1", kNothing},
      {"SYST1:ERR?", kNothing},
      {"*IDN1?", kNothing},
      {"SYST:ERR?", "-114,\"Header suffix out of range\""},
      {"SYST:ERR?", "-114,\"Header suffix out of range\""},
      {"SYST:ERR?", "-114,\"Header suffix out of range\""},
      {"SYST:ERR?", "-113,\"Undefined header\""},
      {"SYST:ERR?", "-113,\"Undefined header\""},
      {"SYST:ERR?", "-113,\"Undefined header\""},
      {"SYST:ERR?", kNoError}},
     {"program 7000", "output off", "program 1", "program 2", "program 3", "program 1"}},
    // A query's header without "?", and a command's with one, is another command's: none.
    {"queries and commands apart",
     {{"SYST:ERR", kNothing}, {"*ESR", kNothing}, {"*RST?", kNothing}, {"SYST:VERS", kNothing},
      {"*ESR?", "32"}, {"SYST:ERR?;SYST:ERR?;SYST:ERR?;SYST:ERR?", "-113,\"Undefined header\";-113,\"Undefined header\";"
       "-113,\"Undefined header\";-113,\"Undefined header\""}},
     {}},
    // Each kind of parameter that a command does not take has a number of its own.
    {"parameters refused",
     {{"FREQ? MAXX", kNothing},
      {"FREQ? 5", kNothing},
      {"FREQ? MIN,MAX", kNothing},
      {"OUTP? ON", kNothing},
      {"FREQ 'ten'", kNothing},
      {"OUTP 1 HZ", kNothing},
      {"OUTP 2", kNothing},
      {"OUTP ONN", kNothing},
      {"FREQ 1.2.3", kNothing},
      {"FREQ 1 PARSEC", kNothing},
      {std::string("FREQ 1\x7f"), kNothing},
      {std::string("FREQ 1000") + std::string(320, '9'), kNothing},
      {"FREQ 1e-400", kNothing},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"SYST:ERR?", "-128,\"Numeric data not allowed\""},
      {"SYST:ERR?", "-108,\"Parameter not allowed\""},
      {"SYST:ERR?", "-108,\"Parameter not allowed\""},
      {"SYST:ERR?", "-158,\"String data not allowed\""},
      {"SYST:ERR?", "-138,\"Suffix not allowed\""},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"SYST:ERR?", "-102,\"Syntax error\""},
      {"SYST:ERR?", "-131,\"Invalid suffix\""},
      {"SYST:ERR?", "-102,\"Syntax error\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", kNoError},
      {"*ESR?", "48"}},
     {}},
    // The sweep's settings, shared by the instrument's connections, each with its query; the
    // centre keeps the span and the span the centre; the time is the dwell times the points.
    {"sweep settings",
     {{"FREQ:MODE?;FREQ:STAR?;STOP?;SWE:POIN?;DWEL?;SPAC?", "CW;1.000000000E+03;1.000000000E+06;101;1.000000000E-02;LIN"},
      {"SOUR:FREQ:STAR 10kHz;STOP 1 MHZ;CENT?;SPAN?", "5.050000000E+05;9.900000000E+05"},
      {"FREQ:CENT 600kHz;STAR?;STOP?", "1.050000000E+05;1.095000000E+06"},
      {"FREQ:SPAN 200kHz;STAR?;STOP?", "5.000000000E+05;7.000000000E+05"},
      {"SWE:POIN 11;DWEL 20ms;TIME?", "2.200000000E-01"},
      {"SWE:TIME 1.1;DWEL?", "1.000000000E-01"},
      {"SOUR1:SWE:SPAC LOG;SPAC?", "LOG"},
      {"FREQ:STAR MAX;STAR?;:FREQ:STAR DEF;STAR?", "2.499999999E+07;1.000000000E+05"},
      {"FREQ:MODE SWE;MODE?;MODE LIST;MODE?;MODE FIX;MODE?", "SWE;LIST;CW"},
      {"SYST:ERR?", kNoError}},
     {}},
    {"sweep settings refused",
     {{"FREQ:STAR 30MHZ", kNothing},
      {"FREQ:STOP -1", kNothing},
      {"FREQ:CENT 24.9MHZ", kNothing},
      {"SWE:POIN 1", kNothing},
      {"SWE:DWEL -1ms", kNothing},
      {"SWE:TIME 1e9", kNothing},
      {"SWE:SPAC CURVED", kNothing},
      {"FREQ:MODE HOP", kNothing},
      {"LIST:FREQ 1kHz,30MHZ", kNothing},
      {"LIST:DWEL 1 HZ", kNothing},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"SYST:ERR?", "-222,\"Data out of range\""},
      {"SYST:ERR?", "-131,\"Invalid suffix\""},
      // Nothing refused changed anything.
      {"FREQ:STAR?;STOP?;SWE:POIN?;DWEL?;SPAC?;:FREQ:MODE?", "1.000000000E+03;1.000000000E+06;101;1.000000000E-02;LIN;CW"}},
     {}},
    // A single sweep: started with a copy of the settings, one at a time; while the mode is a
    // sweep's the frequency is the sweep's.
    {"a sweep",
     {{"FREQ:STAR 1kHz;STOP 100kHz;:SWE:POIN 3;SPAC LOG;DWEL 5ms;:FREQ:MODE SWE;:INIT", kNothing},
      {"INIT:IMM;SYST:ERR?", "-213,\"Init ignored\""},
      {"FREQ 5kHz;SYST:ERR?", "-221,\"Settings conflict\""},
      {"FREQ:MODE CW;SYST:ERR?;FREQ:MODE?", "-221,\"Settings conflict\";SWE"},
      {"INIT:CONT?", "0"},
      {"ABOR;FREQ:MODE CW;FREQ 5kHz;SYST:ERR?", kNoError},
      {"INIT;SYST:ERR?", "-221,\"Settings conflict\""}},
     {"single sweep 1..100 kHz, 3 log, 0.005 s", "abort", "program 5"}},
    {"settings that cannot run",
     {{"FREQ:STAR 0;:SWE:SPAC LOG;:FREQ:MODE SWE;:INIT;SYST:ERR?", "-221,\"Settings conflict\""},
      {"FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz,3kHz;DWEL 0.1,0.2;:INIT;SYST:ERR?", "-221,\"Settings conflict\""},
      {"INIT:CONT ON;SYST:ERR?", "-221,\"Settings conflict\""},
      {"LIST:DWEL 0.1,0.2,0.3;:INIT;SYST:ERR?", kNoError}},
     {"single list 1,2,3 kHz, 0.1,0.2,0.3 s"}},
    {"a list",
     {{"LIST:FREQ 1kHz,2.5kHz, 1MHZ;FREQ?;FREQ:POIN?", "1.000000000E+03,2.500000000E+03,1.000000000E+06;3"},
      {"LIST:DWEL 10ms;DWEL?;DWEL:POIN?", "1.000000000E-02;1"},
      {"FREQ:MODE LIST;:INIT", kNothing},
      {"LIST:FREQ 7kHz;:ABOR;:INIT", kNothing}},
     {"single list 1,2.5,1000 kHz, 0.01 s", "abort", "single list 7 kHz, 0.01 s"}},
    // The phase: degrees without a unit, DEG or RAD, MIN, MAX and DEF; the instrument wraps it.
    {"phase forms",
     {{"PHAS 90", kNothing},
      {"SOUR:PHAS:ADJ 45 DEG", kNothing},
      {"phase 3.14159265358979 RAD", kNothing},
      {"PHAS -90;PHAS?", "-9.000000000E+01"},
      {"PHAS MAX;PHAS? MAX;PHAS? MIN", "3.599121094E+02;0.000000000E+00"},
      {"PHAS MIN;PHAS DEF;SYST:ERR?", kNoError}},
     {"phase 90", "phase 45", "phase 180", "phase -90", "phase 359.912109375", "phase 0", "phase 0"}},
    // As frequencies are: a value a double cannot hold is -222, before or after RAD's factor.
    {"phase refusals",
     {{"PHAS 1e999;SYST:ERR?", "-222,\"Data out of range\""},
      {"PHAS 1e-999;SYST:ERR?", "-222,\"Data out of range\""},
      {"PHAS 1e308 RAD;SYST:ERR?", "-222,\"Data out of range\""},
      {"PHAS 1 HZ;SYST:ERR?", "-131,\"Invalid suffix\""},
      {"PHAS;SYST:ERR?", "-109,\"Missing parameter\""}},
     {}},
    // Phase keying by list: the phases go with the frequencies, one each or one for all; while
    // such a list runs, PHASe is a conflict.
    {"a list that keys the phase",
     {{"LIST:FREQ 1kHz,2kHz;PHAS 0,-90;PHAS?;PHAS:POIN?", "0.000000000E+00,2.700000000E+02;2"},
      {"FREQ:MODE LIST;:INIT", kNothing},
      {"PHAS 10;SYST:ERR?", "-221,\"Settings conflict;the list sets the phase while it runs\""},
      {"ABOR;PHAS 10", kNothing},
      {"LIST:PHAS 1,2,3;:INIT;SYST:ERR?", "-221,\"Settings conflict\""},
      {"LIST:PHAS 45;:INIT", kNothing}},
     {"single list 1,2 kHz, 0.01 s, 0,270 deg", "abort", "phase 10", "single list 1,2 kHz, 0.01 s, 45 deg"}},
    {"reset sets a phase back to 0",
     {{"PHAS 90;*RST;PHAS?", "0.000000000E+00"}}, {"phase 90", "program 100", "output on", "phase 0"}},
    // What generic drivers send: the sine is taken, other shapes and the level are refused with why.
    {"a sine-only module",
     {{"FUNC SIN;FUNC?", "SIN"},
      {"SOUR:FUNC:SHAP SINusoid;:FUNC:SHAP?;:SYST:ERR?", "SIN;" + kNoError},
      {"FUNC SQU;SYST:ERR?", "-224,\"Illegal parameter value;the module makes a sine wave only\""},
      {"FUNC WOBBLE;SYST:ERR?", "-224,\"Illegal parameter value\""},
      {"VOLT 1;SYST:ERR?", "-241,\"Hardware missing;the module's amplitude is set on its board\""},
      {"SOUR:VOLT:LEV:IMM:AMPL 2 VPP;VOLT?;SYST:ERR?;SYST:ERR?",
       "-241,\"Hardware missing;the module's amplitude is set on its board\";"
       "-241,\"Hardware missing;the module's amplitude is set on its board\""},
      {"VOLT:OFFS 0.5;VOLT:OFFS?;SYST:ERR?;*ESR?", "-241,\"Hardware missing;the module's offset is set on its board\";16"}},
     {}},
    // INITiate:CONTinuous ON starts a run that repeats, or has the one that goes on repeat; OFF
    // lets it end after its pass; ABORt and *RST end it.
    {"continuous",
     {{"FREQ:MODE SWE;:INIT:CONT ON;CONT?", "1"},
      {"INIT;SYST:ERR?", "-213,\"Init ignored\""},
      {"INIT:CONT OFF;CONT?", "0"},
      {"ABOR;INIT;INIT:CONT ON;CONT?", "1"},
      {"*RST;INIT:CONT?;:FREQ:MODE?;STAR?", "0;CW;1.000000000E+03"}},
     {"continuous sweep 1..1000 kHz, 101 lin, 0.01 s", "continuous off", "abort",
      "single sweep 1..1000 kHz, 101 lin, 0.01 s", "continuous on", "abort", "program 100", "output on"}},
};

class ConnectionRuns : public testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionRuns, EachLineAndAnswersItsQueries) {
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    for (const Exchange &exchange : GetParam().exchanges) {
        EXPECT_EQ(connection.Execute(exchange.line), exchange.answer) << exchange.line;
    }
    EXPECT_EQ(instrument.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionRuns, testing::ValuesIn(kConnectionCases),
                         [](const auto &info) { return testsupport::NumberedName(info.index, info.param.name); });

// A full queue keeps its oldest errors and ends in -350; reading makes room again.
TEST(ErrorQueue, OverflowReplacesTheLastErrorAndReadingMakesRoom) {
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    for (std::size_t k = 0; k < scpi::ErrorQueue::kCapacity + 5; ++k) connection.Execute("FREQ -1");
    EXPECT_EQ(connection.errors().size(), scpi::ErrorQueue::kCapacity);
    for (std::size_t k = 0; k + 1 < scpi::ErrorQueue::kCapacity; ++k) {
        ASSERT_EQ(connection.Execute("SYST:ERR?"), "-222,\"Data out of range\"") << k;
    }
    EXPECT_EQ(connection.Execute("SYST:ERR?"), "-350,\"Queue overflow\"");
    EXPECT_EQ(connection.Execute("SYST:ERR?"), kNoError);
    EXPECT_EQ(connection.Execute("*ESR?"), "24");  // execution and device errors
}

// Two connections on one instrument share its state, never their errors.
TEST(ErrorQueue, EachConnectionHasItsOwn) {
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection first = commands.Connect(), second = commands.Connect();
    first.Execute("BOGUS");
    second.Execute("FREQ 2kHz;OUTP OFF");
    EXPECT_EQ(first.Execute("FREQ?;OUTP?"), "1.999991946E+03;0");
    EXPECT_EQ(second.Execute("SYST:ERR?"), kNoError);
    EXPECT_EQ(first.Execute("SYST:ERR?"), "-113,\"Undefined header\"");
}

TEST(Connection, AFailedSendIsAHardwareError) {
    NotingInstrument instrument;
    instrument.working = false;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    connection.Execute("FREQ 1kHz");
    EXPECT_EQ(connection.Execute("SYST:ERR?"), "-240,\"Hardware error\"");
}

// The module's own clock: its limit and its actual frequencies.
TEST(Connection, TheRangeAndTheAnswersFollowTheClock) {
    NotingInstrument instrument;
    instrument.clock_khz = 49999.2;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    EXPECT_EQ(connection.Execute("FREQ 24999.6KHZ;SYST:ERR?"), "-222,\"Data out of range\"");
    // floor(10000 / 49999.2 x 2^32) = 859007203, x 49999.2 / 2^32 = 9999999.9960 Hz.
    EXPECT_EQ(connection.Execute("FREQ 10MHZ;FREQ?"), "9.999999996E+06");
    EXPECT_EQ(connection.Execute("FREQ? MAX"), "2.499959999E+07");
    EXPECT_EQ(instrument.calls, std::vector<std::string>{"program 10000"});
}

// The largest frequency taken has the largest tuning word, on any clock.
TEST(Connection, TheMaximumIsTheLargestTuningWord) {
    for (const double clock : {50000.0, 49999.2, 50000.8, 1000.0, 100000.0, 33333.333}) {
        const double maximum = instrument::MaximumKhz(clock);
        EXPECT_EQ(std::floor(maximum / clock * 4294967296.0), 2147483647.0) << clock;
        EXPECT_LT(maximum, clock / 2) << clock;
    }
}


// Which commands a server runs at once, from the instrument's state, and which in turn with the
// port's work: a unit that sends words never runs before RunInTurn.
struct WhereCase {
    const char *line;
    bool in_turn;
    std::vector<std::string> calls;  // once it has run
};

TEST(Connection, WhatSendsWordsRunsInTurnAndTheRestAtOnce) {
    const WhereCase cases[] = {
        {"*IDN?", false, {}},          {"SYST:ERR?", false, {}},      {"*ESR?", false, {}},
        {"FREQ?", false, {}},          {"FREQ? MAX", false, {}},      {"OUTP?", false, {}},
        {"SYST:VERS?", false, {}},     {"*CLS", false, {}},           {"FREQ 1", true, {"program 0.001"}},
        {"OUTP OFF", true, {"output off"}}, {"*RST", true, {"program 100", "output on"}},
        {"*OPC?", false, {}},          {"*OPC", false, {}},           {"*WAI", false, {}},
        {"FREQ 30MHZ", true, {}},  // refused by its handler, in turn like every frequency
        {"ABOR", true, {}},            {"FREQ:STAR 1kHz", false, {}}, {"LIST:FREQ 1,2", false, {}},
        {"INIT:CONT?", false, {}},
    };
    for (const WhereCase &c : cases) {
        NotingInstrument instrument;
        const instrument::Commands commands(instrument);
        scpi::Connection connection = commands.Connect();
        connection.Begin(c.line);
        EXPECT_EQ(connection.Advance(), c.in_turn) << c.line;
        EXPECT_TRUE(instrument.calls.empty()) << c.line;
        connection.RunInTurn();
        EXPECT_FALSE(connection.Advance()) << c.line;
        EXPECT_EQ(instrument.calls, c.calls) << c.line;
    }
}

// A line in steps: the units before a port command run at once, the rest after it has run.
TEST(Connection, ALineRunsInStepsAroundItsPortCommands) {
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    connection.Begin("*IDN?;FREQ 1kHz;FREQ?;OUTP OFF;OUTP?");
    ASSERT_TRUE(connection.Advance());
    EXPECT_TRUE(instrument.calls.empty());
    connection.RunInTurn();
    ASSERT_TRUE(connection.Advance());
    EXPECT_EQ(instrument.calls, std::vector<std::string>{"program 1"});
    connection.RunInTurn();
    EXPECT_FALSE(connection.Advance());
    EXPECT_EQ(connection.TakeAnswer(), "maker,model,0,1.0;9.999959730E+02;0");
    EXPECT_EQ(connection.TakeAnswer(), std::nullopt);
}

// *OPC?, *OPC and *WAI after INIT wait for the connection's single sweep to end; another
// connection's do not, nor a continuous run's.
TEST(Connection, WhatWaitsForTheOperationsWaitsForTheOwnSweep) {
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect(), other = commands.Connect();
    connection.Begin("FREQ:MODE SWE;INIT;*WAI;*OPC;*OPC?;*ESR?");
    ASSERT_TRUE(connection.Advance());
    EXPECT_TRUE(connection.WaitsForOperation());
    connection.RunInTurn();  // runs nothing: it is not the port's turn it waits for
    EXPECT_TRUE(connection.Advance());
    EXPECT_EQ(other.Execute("*OPC?"), "1");
    instrument.going = false;
    EXPECT_FALSE(connection.Advance());
    EXPECT_EQ(connection.TakeAnswer(), "1;1");

    EXPECT_EQ(connection.Execute("INIT:CONT ON;*OPC?"), "1");
    instrument.going = false;
    connection.Begin("INIT;INIT:CONT ON;*OPC?");
    EXPECT_FALSE(connection.Advance());
    EXPECT_EQ(connection.TakeAnswer(), "1");
}

// A list holds up to 1000 frequencies; more is too much data, and the list stays as it was.
TEST(Connection, AListTakesUpTo1000Frequencies) {
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    std::string list = "LIST:FREQ 1";
    for (int k = 2; k <= 1000; ++k) list += "," + std::to_string(k);
    EXPECT_EQ(connection.Execute(list + ";FREQ:POIN?;:SYST:ERR?"), "1000;" + kNoError);
    EXPECT_EQ(connection.Execute(list + ",1001;:SYST:ERR?;:LIST:FREQ:POIN?"), "-223,\"Too much data\";1000");
    EXPECT_EQ(connection.Execute("LIST:DWEL " + list.substr(10) + ",1001;:SYST:ERR?"), "-223,\"Too much data\"");
}

// The one reader of numbers: each text's value in the unit's own terms, or the error.
struct NumberCase {
    std::string text;
    const scpi::Units *units;
    std::variant<double, scpi::Error> read;
};

const std::string k320Nines(320, '9');

TEST(Parameters, NumbersAreTheirTextsValueOrRefused) {
    using scpi::Error;
    const scpi::Units *khz = &scpi::kKilohertz;
    const NumberCase cases[] = {
        {"1000", khz, 1.0}, {"1000HZ", khz, 1.0}, {"1 khz", khz, 1.0}, {"1MHZ", khz, 1000.0},
        {"1mahz", khz, 1000.0}, {"0.001GHZ", khz, 1000.0}, {"1E3", khz, 1.0}, {"1e-3 kHz", khz, 1e-3},
        {"+2.5", khz, 0.0025}, {"-1", khz, -0.001}, {".5MHZ", khz, 500.0}, {"5.", khz, 0.005},
        {"1" + std::string(1000, '0') + "e-1000", khz, 0.001},
        {"0." + std::string(400, '0') + "1e403", khz, 0.1},
        {"0e999999", khz, 0.0}, {"-0.000e-99999", khz, -0.0},
        {"1e308 kHz", khz, 1e308}, {"2.2250738585072014e-308kHz", khz, 2.2250738585072014e-308},
        // A value a double cannot hold is refused, never taken as another: too large, or not zero
        // and below the smallest normal double.
        {k320Nines, khz, Error::kDataOutOfRange},
        {k320Nines + "HZ", khz, Error::kDataOutOfRange},
        {k320Nines + " GHZ", khz, Error::kDataOutOfRange},
        {"-" + k320Nines, khz, Error::kDataOutOfRange},
        {"1.8e308kHz", khz, Error::kDataOutOfRange},
        {"1e99999999999", khz, Error::kDataOutOfRange},
        {"1e-99999999999", khz, Error::kDataOutOfRange},
        {"0." + std::string(400, '0') + "1", khz, Error::kDataOutOfRange},
        {"1e-310 KHZ", khz, Error::kDataOutOfRange},
        {"1e-400", khz, Error::kDataOutOfRange},
        {"", khz, Error::kSyntax}, {"E3", khz, Error::kSyntax}, {"1e", khz, Error::kSyntax},
        {"1.2.3", khz, Error::kSyntax}, {".", khz, Error::kSyntax}, {"0x10", khz, Error::kSyntax},
        {"1 MZ", khz, Error::kInvalidSuffix}, {"1 M", khz, Error::kInvalidSuffix},
        {"10 MS", &scpi::kSeconds, 0.01}, {"2.5", &scpi::kSeconds, 2.5}, {"3 us", &scpi::kSeconds, 3e-6},
        {"1 MHZ", &scpi::kSeconds, Error::kInvalidSuffix}, {"5 HZ", &scpi::kPlain, Error::kSuffixNotAllowed},
        {"11", &scpi::kPlain, 11.0},
    };
    for (const NumberCase &c : cases) EXPECT_EQ(scpi::ReadNumber(c.text, *c.units), c.read) << c.text;
}

// A list takes the rest of the parameters, up to its most; more is -223.
TEST(Parameters, AListTakesUpToItsMost) {
    const std::vector<scpi::Parameter> list = {scpi::ListOf(scpi::Number(scpi::kKilohertz), 3)};
    const auto three = scpi::ReadParameters(list, {"1kHz", "2kHz", "3 MHZ"});
    ASSERT_TRUE(std::holds_alternative<scpi::Values>(three));
    EXPECT_EQ(std::get<scpi::Values>(three)[0].numbers, (std::vector<double>{1, 2, 3000}));
    EXPECT_EQ(std::get<scpi::Error>(scpi::ReadParameters(list, {"1", "2", "3", "4"})), scpi::Error::kTooMuchData);
    EXPECT_EQ(std::get<scpi::Error>(scpi::ReadParameters(list, {"1", "x"})), scpi::Error::kCharacterDataNotAllowed);
    EXPECT_EQ(std::get<scpi::Error>(scpi::ReadParameters(list, {})), scpi::Error::kMissingParameter);
}

// A header in the table's notation that is not one is a fault of the table, found at once.
TEST(HeaderPattern, AMalformedNotationIsRefused) {
    for (const char *notation : {"", "[SOURce:FREQuency", "frequency", "FREQuEncy", "*"}) {
        EXPECT_THROW(scpi::ReadHeaderPattern(notation), std::invalid_argument) << notation;
    }
    const scpi::HeaderPattern pattern = scpi::ReadHeaderPattern("[SOURce#:]FREQuency[:CW|:FIXed]?");
    EXPECT_TRUE(pattern.query);
    ASSERT_EQ(pattern.nodes.size(), 3u);
    EXPECT_TRUE(pattern.nodes[0].optional && pattern.nodes[0].choices[0].numbered);
    EXPECT_EQ(pattern.nodes[2].choices[1].short_form, "FIX");
    EXPECT_EQ(pattern.nodes[2].choices[1].long_form, "FIXED");
}

}  // namespace
