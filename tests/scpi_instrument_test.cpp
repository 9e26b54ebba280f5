// The SCPI commands on the generator itself, on the recording port-line library: what FREQ?,
// SYST:ERR? and *ESR? tell once a load did not go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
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
