// The SCPI commands on the generator itself, on the recording port-line library: what FREQ?,
// SYST:ERR? and *ESR? tell once a load did not go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/case_names.h"
#include "instrument/generator.h"
#include "instrument/generator_instrument.h"
#include "instrument/port_worker.h"
#include "instrument/scpi_connections.h"
#include "scpi/connection.h"

namespace {

// The line calls that the opening and the start-up frequency make.
long StartUpLineCalls() {
    testsupport::RecordingFile recording;
    instrument::Generator generator{nullptr};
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
    instrument::Generator generator_{[](const std::string &) {}};
    instrument::PortWorker worker_;
    instrument::GeneratorInstrument instrument_{generator_, 100, worker_};
    const instrument::Commands commands_{instrument_};
    scpi::Connection connection_ = commands_.Connect();
};

TEST_F(AfterAFailedLoad, TheFrequencyIsNotANumberAndTheErrorAnExecutionError) {
    EXPECT_EQ(connection_.Execute("FREQ?"), "9.999999311E+04");
    EXPECT_EQ(connection_.Execute("FREQ 1kHz;*OPC?;SYST:ERR?;FREQ?"), "1;-240,\"Hardware error\";9.91E+37");
    EXPECT_EQ(connection_.Execute("*ESR?"), "16");
    EXPECT_EQ(connection_.Execute("FREQ?"), "9.91E+37");
    // A refused value sends nothing and changes nothing; the next load fails as well.
    EXPECT_EQ(connection_.Execute("FREQ 30MHZ;SYST:ERR?;FREQ?"), "-222,\"Data out of range\";9.91E+37");
    EXPECT_EQ(connection_.Execute("*RST;SYST:ERR?;FREQ?;*ESR?"), "-240,\"Hardware error\";9.91E+37;16");
}

// Every other client sees it as well: the frequency is the instrument's.
TEST_F(AfterAFailedLoad, EveryConnectionSeesIt) {
    scpi::Connection other = commands_.Connect();
    connection_.Execute("FREQ 1kHz");
    EXPECT_EQ(other.Execute("FREQ?;SYST:ERR?"), "9.91E+37;0,\"No error\"");
}

// The server's connections on the generator, without the sockets: a line's answer, waited for
// when it goes on elsewhere.
class Served {
public:
    explicit Served(instrument::Generator &generator)
        : instrument_(generator, 100, worker_, [this] { Wake(); }), commands_(instrument_),
          connections_(commands_, worker_, [this] { Wake(); }) {
        connections_.Connected(1);
        connections_.Connected(2);
    }
    ~Served() {
        instrument_.StopSweeps();
        worker_.Stop();
    }

    bool SweepGoing() const { return instrument_.SweepGoing(); }

    std::optional<std::string> Ask(net::TextHandler::Client client, const std::string &line) {
        const net::TextHandler::Outcome outcome = connections_.Line(client, line);
        if (!outcome.later) return outcome.answer;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                woken_.wait_for(lock, std::chrono::seconds(10), [this] { return wakes_ > 0; });
                if (wakes_ == 0) return "no answer";
                wakes_ = 0;
            }
            for (net::TextHandler::Finished &finished : connections_.TakeFinished()) {
                if (finished.client == client) return finished.answer;
            }
        }
    }

private:
    void Wake() {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        woken_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
    instrument::PortWorker worker_;
    instrument::GeneratorInstrument instrument_;
    const instrument::Commands commands_;
    instrument::ScpiConnections connections_;
};

// A list's steps, each held for its dwell: *OPC? answers once the last dwell is over, FREQ?
// tells the last step, and the other connection is answered meanwhile.
TEST(GeneratorInstrument, ASweepRunsWhileTheConnectionsAreAnswered) {
    testsupport::RecordingFile recording;
    instrument::Generator generator{[](const std::string &) {}};
    ASSERT_TRUE(generator.Open("COM1"));
    {
        Served served(generator);
        EXPECT_EQ(served.Ask(1, "LIST:FREQ 1kHz,2kHz,3kHz;DWEL 0.1;:FREQ:MODE LIST"), std::nullopt);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(served.Ask(2, "INIT;SYST:ERR?"), "0,\"No error\"");
        EXPECT_EQ(served.Ask(1, "INIT;SYST:ERR?"), "-213,\"Init ignored\"");
        // Client 2 started it: its *OPC? waits for the end, client 1's does not.
        EXPECT_EQ(served.Ask(1, "*OPC?"), "1");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_EQ(served.Ask(2, "*OPC?;:FREQ?"), "1;2.999999560E+03");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_EQ(served.Ask(1, "INIT;SYST:ERR?"), "0,\"No error\"");
        EXPECT_EQ(served.Ask(2, "ABOR;*OPC?;:SYST:ERR?"), "1;0,\"No error\"");
    }
    generator.Close();
}

// A port that stops working ends the sweep: FREQ? tells that the frequency is not known.
TEST_F(AfterAFailedLoad, ASweepEndsWhenThePortFails) {
    connection_.Execute("*IDN?");  // the fixture's connection is not used by the server's connections
    Served served(generator_);
    EXPECT_EQ(served.Ask(1, "FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz;DWEL 0;:INIT;*OPC?;:FREQ?"), "1;9.91E+37");
    EXPECT_EQ(served.Ask(1, "INIT:CONT?"), "0");
}

// A sweep or list whose port stops working in one of its words, started by client 2 while client 1
// set it up: client 2's queue has -240 and the execution error bit, FREQ? tells that the output's
// frequency is not known, and client 1 has no error of it. After the start-up at 100 kHz, the
// steps 1, 2 and 3 kHz (dwell 0) are words 1 to 5 (a load and its switch), then 6 to 9 (2 kHz
// loaded ahead), 10 (its switch), 11 to 14 and 15; a failing word's sequence still goes out whole,
// and nothing after it.
struct FailedStepCase {
    std::string name;
    std::string settings;
    std::string start;  // "INIT", or a continuous run that *OPC? does not wait for
    int failing_word;
    std::size_t words_sent;  // after the start-up
};

void PrintTo(const FailedStepCase &c, std::ostream *out) { *out << c.name; }

constexpr long kLineCallsPerWord = 51;
const std::string kListOf3 = "FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz,3kHz;DWEL 0";
const std::string kSweepOf3 = "FREQ:MODE SWE;STAR 1kHz;STOP 3kHz;:SWE:POIN 3;DWEL 0";

class AFailedStep : public testing::TestWithParam<FailedStepCase> {};

TEST_P(AFailedStep, IsAHardwareErrorOfTheClientThatStartedTheRun) {
    const FailedStepCase &c = GetParam();
    const long start_up = StartUpLineCalls();
    testsupport::RecordingFile recording;
    setenv("TIRVO_RECORD_GONE_AT", std::to_string(start_up + kLineCallsPerWord * (c.failing_word - 1) + 10).c_str(), 1);
    instrument::Generator generator{[](const std::string &) {}};
    ASSERT_TRUE(generator.Open("COM1"));
    ASSERT_TRUE(generator.Program(100));
    {
        Served served(generator);
        EXPECT_EQ(served.Ask(1, c.settings + ";:SYST:ERR?"), "0,\"No error\"");
        std::string after = "*OPC?;SYST:ERR?;*ESR?;:FREQ?";
        if (c.start == "INIT") {
            after = "INIT;" + after;
        } else {
            EXPECT_EQ(served.Ask(2, c.start), std::nullopt);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (served.SweepGoing() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_FALSE(served.SweepGoing()) << "the run did not end at the failure";
        }
        EXPECT_EQ(served.Ask(2, after), "1;-240,\"Hardware error\";16;9.91E+37");
        // Told once.
        EXPECT_EQ(served.Ask(2, "SYST:ERR?;*ESR?"), "0,\"No error\";0");
        EXPECT_EQ(served.Ask(1, "SYST:ERR?;*ESR?;:FREQ?"), "0,\"No error\";0;9.91E+37");
    }
    generator.Close();
    unsetenv("TIRVO_RECORD_GONE_AT");
    const std::vector<std::uint16_t> words = testsupport::DecodeWords(recording.Calls()).words;
    EXPECT_EQ(words.size(), 9u + c.words_sent);
}

INSTANTIATE_TEST_SUITE_P(
    GeneratorInstrument, AFailedStep,
    testing::Values(FailedStepCase{"list first step", kListOf3, "INIT", 2, 5},
                    FailedStepCase{"list load ahead", kListOf3, "INIT", 7, 9},
                    FailedStepCase{"list later switch", kListOf3, "INIT", 10, 10},
                    FailedStepCase{"list last switch", kListOf3, "INIT", 15, 15},
                    FailedStepCase{"sweep load ahead", kSweepOf3, "INIT", 7, 9},
                    FailedStepCase{"sweep last switch", kSweepOf3, "INIT", 15, 15},
                    FailedStepCase{"continuous list later switch", kListOf3, "INIT:CONT ON", 10, 10},
                    FailedStepCase{"continuous sweep second pass", kSweepOf3, "INIT:CONT ON", 22, 24}),
    [](const testing::TestParamInfo<FailedStepCase> &info) { return testsupport::NumberedName(info.index, info.param.name); });

TEST(GeneratorInstrument, AFrequencyThatWentOutIsTheOneOnTheOutput) {
    testsupport::RecordingFile recording;
    instrument::Generator generator{[](const std::string &) {}};
    ASSERT_TRUE(generator.Open("COM1"));
    instrument::PortWorker worker;
    instrument::GeneratorInstrument instrument{generator, 100, worker};
    const instrument::Commands commands{instrument};
    scpi::Connection connection = commands.Connect();
    EXPECT_EQ(connection.Execute("FREQ 1kHz;FREQ?;SYST:ERR?"), "9.999959730E+02;0,\"No error\"");
    EXPECT_EQ(connection.Execute("OUTP OFF;OUTP?"), "0");
    generator.Close();
}

}  // namespace
