// The SCPI commands on the generator itself, on the recording port-line library: what FREQ?,
// SYST:ERR? and *ESR? tell once a load did not go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/case_names.h"
#include "tests/support/line_hold.h"
#include "tests/support/temporary_folder.h"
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
        return Await(client);
    }

    // A line whose units go to the worker (or wait), its answer taken later with Await.
    void Send(net::TextHandler::Client client, const std::string &line) {
        ASSERT_TRUE(connections_.Line(client, line).later);
    }

    // Another client's answer that comes meanwhile is kept for its own Await.
    std::optional<std::string> Await(net::TextHandler::Client client) {
        for (;;) {
            if (const auto kept = answers_.find(client); kept != answers_.end()) {
                std::optional<std::string> answer = std::move(kept->second);
                answers_.erase(kept);
                return answer;
            }
            {
                std::unique_lock lock(mutex_);
                woken_.wait_for(lock, std::chrono::seconds(10), [this] { return wakes_ > 0; });
                if (wakes_ == 0) return "no answer";
                wakes_ = 0;
            }
            for (net::TextHandler::Finished &finished : connections_.TakeFinished()) {
                answers_[finished.client] = std::move(finished.answer);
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
    std::map<net::TextHandler::Client, std::optional<std::string>> answers_;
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

// --- The sweeps' runner on the generator ----------------------------------------------------------

// The words that the recording library has seen.
std::vector<std::uint16_t> WordsOf(const testsupport::RecordingFile &recording) {
    return testsupport::DecodeWords(recording.Calls()).words;
}

bool IsSelectWord(std::uint16_t word) { return (word & 0xF000) == 0x6000; }

// The words after the start-up, counted cheaply while they go out: each ends with DTR 0, as the
// opening's rest does.
std::size_t WordsAfterStartUp(const testsupport::RecordingFile &recording) {
    std::ifstream calls(recording.path());
    std::size_t ends = 0;
    for (std::string call; std::getline(calls, call);) ends += call == "DTR 0" ? 1 : 0;
    return ends <= 10 ? 0 : ends - 10;
}

// Polls the recording until the words after the start-up number at least `count`, for up to 10 s.
bool WaitForWords(const testsupport::RecordingFile &recording, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WordsAfterStartUp(recording) < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SweepRunner : public testing::Test {
protected:
    // Opened and started at 100 kHz as serve does it: the start-up's 9 words.
    void SetUp() override {
        ASSERT_TRUE(generator_.Open("COM1"));
        ASSERT_TRUE(generator_.Program(100));
    }
    void TearDown() override { generator_.Close(); }

    testsupport::RecordingFile recording_;
    instrument::Generator generator_{[](const std::string &) {}};
};

// With nothing running, INIT:CONT OFF starts nothing, in either mode that runs steps.
class ContinuousOffWithNothingRunning : public SweepRunner, public testing::WithParamInterface<std::string> {};

TEST_P(ContinuousOffWithNothingRunning, StartsNothing) {
    {
        Served served(generator_);
        EXPECT_EQ(served.Ask(1, GetParam() + ";:INIT:CONT OFF;INIT:CONT?;SYST:ERR?"), "0;0,\"No error\"");
        EXPECT_FALSE(served.SweepGoing());
        EXPECT_EQ(served.Ask(1, "*OPC?;:INIT:CONT?"), "1;0");
    }
    EXPECT_EQ(WordsOf(recording_).size(), 9u) << "words beyond the start-up went out";
}

INSTANTIATE_TEST_SUITE_P(GeneratorInstrument, ContinuousOffWithNothingRunning,
                         testing::Values("FREQ:MODE SWE;STAR 1kHz;STOP 3kHz;:SWE:POIN 3;DWEL 1",
                                         "FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz;DWEL 1"),
                         [](const testing::TestParamInfo<std::string> &info) { return info.index == 0 ? "Sweep" : "List"; });

// A sweep as fast as the port goes (dwell 0), stopped by ABOR or *RST: once the stop is answered
// no further word of the run reaches the chip. An ABOR followed at once by INIT starts the new run
// while the old one may still be finishing its step.
class StoppedWithDwell0 : public SweepRunner, public testing::WithParamInterface<std::string> {};

TEST_P(StoppedWithDwell0, SendsNoWordOfTheRunOnceAnswered) {
    Served served(generator_);
    EXPECT_EQ(served.Ask(1, "FREQ:MODE SWE;STAR 1kHz;STOP 1MHz;:SWE:POIN 1000000;DWEL 0;:INIT;:SYST:ERR?"), "0,\"No error\"");
    ASSERT_TRUE(WaitForWords(recording_, 15));
    // Each time while the run's step may still be on its way.
    for (int k = 0; k < 20; ++k) {
        ASSERT_EQ(served.Ask(2, "ABOR;INIT;SYST:ERR?"), "0,\"No error\"") << "restart " << k + 1;
        ASSERT_TRUE(WaitForWords(recording_, WordsAfterStartUp(recording_) + 1)) << "restart " << k + 1 << " sends nothing";
    }
    const std::size_t at_restart = WordsAfterStartUp(recording_);
    const auto restarted = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForWords(recording_, at_restart + 10)) << "the last run started sends nothing";
    const double step_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - restarted).count() / 2;

    EXPECT_EQ(served.Ask(2, GetParam() + ";*OPC?"), "1");
    const std::size_t at_answer = WordsOf(recording_).size();
    // Twenty steps' time (five words each), as the steps took it here: a run still going would
    // have sent some.
    std::this_thread::sleep_for(std::chrono::duration<double>(20 * step_seconds));
    EXPECT_EQ(WordsOf(recording_).size(), at_answer);
    EXPECT_FALSE(served.SweepGoing());
    EXPECT_EQ(served.Ask(1, "SYST:ERR?"), "0,\"No error\"");
}

INSTANTIATE_TEST_SUITE_P(GeneratorInstrument, StoppedWithDwell0, testing::Values("ABOR", "*RST"),
                         [](const testing::TestParamInfo<std::string> &info) { return info.index == 0 ? "Abort" : "Reset"; });

// The words after the start-up that the sequence holding word `w` of a sweep from 1 kHz (dwell
// 0) ends with: its first step is words 1 to 5, each later one a load of 4 and a switch of 1.
std::size_t SequenceEnd(std::size_t w) {
    if (w <= 5) return 5;
    const std::size_t n = (w - 1) / 5;
    return w <= 5 * n + 4 ? 5 * n + 4 : 5 * n + 5;
}

// ABOR queued while a step's words are on the lines (held there), behind another client's OUTP
// OFF: the step's sequence goes out whole, then the output's word, and not one word of the run
// after them, although its next step was due at once and was asked for while the output's word
// went out (each word taking its time on the lines then).
TEST_F(SweepRunner, AnAbortBehindAStepOnTheLinesLetsNoFurtherStepOut) {
    const testsupport::LineHold hold;
    Served served(generator_);
    EXPECT_EQ(served.Ask(1, "FREQ:MODE SWE;STAR 1kHz;STOP 1MHz;:SWE:POIN 1000000;DWEL 0;:INIT"), std::nullopt);
    ASSERT_TRUE(WaitForWords(recording_, 15));
    hold.Hold();
    // Held once the recording stands still.
    std::size_t calls = 0;
    for (int still = 0; still < 3;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::size_t now = recording_.Calls().size();
        still = now == calls ? still + 1 : 0;
        calls = now;
    }
    const std::vector<std::string> held = recording_.Calls();
    const std::size_t words_held = testsupport::DecodeWords(held).words.size() - 9;
    // A word begins with TXD 0 after the last one's DTR 0: the held call is in the word after
    // the complete ones, unless it is that DTR 0 itself.
    const std::vector<std::string> line_calls = testsupport::LineCalls(held);
    const std::size_t in = line_calls.back() == "DTR 0" ? words_held : words_held + 1;
    served.Send(1, "OUTP OFF;*OPC?");
    served.Send(2, "ABOR;*OPC?");
    setenv("TIRVO_RECORD_PAUSE_SCALE", "1", 1);
    const auto let_go = std::chrono::steady_clock::now();
    hold.LetGo();
    EXPECT_EQ(served.Await(1), "1");
    // The rest of the step and the output's word, as they took it here: twenty times as long
    // is enough for a step that should not come to show.
    const double rest_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - let_go).count();
    EXPECT_EQ(served.Await(2), "1");
    std::this_thread::sleep_for(std::chrono::duration<double>(20 * rest_seconds));
    unsetenv("TIRVO_RECORD_PAUSE_SCALE");
    const std::vector<std::uint16_t> words = WordsOf(recording_);
    EXPECT_EQ(words.size() - 9, SequenceEnd(in) + 1) << "held in word " << in;
    EXPECT_EQ(words.back(), 0xF000) << "the output's word is not the last";
}

// INIT makes the run the connection's own; once INIT:CONT ON makes it repeat, *OPC? no longer
// waits for its end, which never comes.
TEST_F(SweepRunner, OperationCompleteAnswersAtOnceOnceTheRunIsContinuous) {
    Served served(generator_);
    EXPECT_EQ(served.Ask(1, "FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz;DWEL 0.5;:INIT;INIT:CONT ON;*OPC?;:INIT:CONT?"), "1;1");
    EXPECT_TRUE(served.SweepGoing());
    EXPECT_EQ(served.Ask(1, "ABOR;*OPC?;:SYST:ERR?"), "1;0,\"No error\"");
}

// The end of each word, as the recording library tells it (TIRVO_RECORD_WORD_ENDS), in seconds.
class WordTimes {
public:
    WordTimes() { setenv("TIRVO_RECORD_WORD_ENDS", path_.c_str(), 1); }
    ~WordTimes() { unsetenv("TIRVO_RECORD_WORD_ENDS"); }

    std::vector<double> Ends() const {
        std::vector<double> ends;
        std::ifstream file(path_);
        for (double seconds; file >> seconds;) ends.push_back(seconds);
        return ends;
    }

private:
    testsupport::TemporaryFolder folder_;
    const std::string path_ = folder_.File("word-ends");
};

// When each step after the start-up landed: the ends of its select words. The ends are those of
// the words after the start-up (made before the test noted them).
std::vector<double> Landings(const std::vector<std::uint16_t> &words, const std::vector<double> &ends) {
    std::vector<double> landed;
    for (std::size_t k = 0; k + 9 < words.size() && k < ends.size(); ++k) {
        if (IsSelectWord(words[k + 9])) landed.push_back(ends[k]);
    }
    return landed;
}

// A list with a dwell for each frequency holds each step for its own: the time between two
// steps' switching words is nearer that step's dwell than any other's.
TEST_F(SweepRunner, AListHoldsEachStepForItsOwnDwell) {
    const WordTimes times;
    const std::vector<double> dwells = {0.2, 0.6, 0.1, 0.4, 0.3};
    {
        Served served(generator_);
        EXPECT_EQ(served.Ask(1, "FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz,3kHz,4kHz,5kHz;DWEL 0.2,0.6,0.1,0.4,0.3;:INIT;*OPC?"), "1");
    }
    const std::vector<double> landed = Landings(WordsOf(recording_), times.Ends());
    ASSERT_EQ(landed.size(), dwells.size());
    for (std::size_t k = 0; k + 1 < landed.size(); ++k) {
        const double held = landed[k + 1] - landed[k];
        const auto nearest = std::min_element(dwells.begin(), dwells.end(), [held](double a, double b) {
            return std::fabs(a - held) < std::fabs(b - held);
        });
        EXPECT_EQ(*nearest, dwells[k]) << "step " << k + 1 << " held " << held << " s";
    }
}

// On a port whose every word takes time, each step's switching word is begun early so that it
// lands on the step's schedule, counted from the first step's landing: never earlier than half a
// word's time (as the words of a load took it), and typically no later either. A busy machine
// can wake the run late for one step, never early: the lateness is judged by the steps' median.
TEST_F(SweepRunner, EachSwitchingWordLandsOnItsSchedule) {
    const WordTimes times;
    setenv("TIRVO_RECORD_PAUSE_SCALE", "3", 1);
    const double dwell = 0.3;
    {
        Served served(generator_);
        EXPECT_EQ(served.Ask(1, "FREQ:MODE LIST;:LIST:FREQ 1kHz,2kHz,3kHz,4kHz,5kHz,6kHz,7kHz;DWEL 0.3;:INIT;*OPC?"), "1");
    }
    unsetenv("TIRVO_RECORD_PAUSE_SCALE");
    const std::vector<std::uint16_t> words = WordsOf(recording_);
    const std::vector<double> ends = times.Ends();
    ASSERT_EQ(ends.size() + 9, words.size());
    // A word's time: between two ends within a load (four words loading a register).
    std::vector<double> word_seconds;
    for (std::size_t k = 1; k < ends.size(); ++k) {
        if (!IsSelectWord(words[k + 9]) && !IsSelectWord(words[k + 8])) word_seconds.push_back(ends[k] - ends[k - 1]);
    }
    ASSERT_FALSE(word_seconds.empty());
    std::nth_element(word_seconds.begin(), word_seconds.begin() + word_seconds.size() / 2, word_seconds.end());
    const double word = word_seconds[word_seconds.size() / 2];
    const std::vector<double> landed = Landings(words, ends);
    ASSERT_EQ(landed.size(), 7u);
    std::vector<double> lateness;
    for (std::size_t k = 1; k < landed.size(); ++k) {
        const double late = landed[k] - (landed[0] + static_cast<double>(k) * dwell);
        EXPECT_GT(late, -word / 2) << "step " << k + 1 << " came early, a word taking " << word << " s";
        lateness.push_back(late);
    }
    std::nth_element(lateness.begin(), lateness.begin() + lateness.size() / 2, lateness.end());
    EXPECT_LT(lateness[lateness.size() / 2], word / 2) << "the steps' median lateness, a word taking " << word << " s";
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
