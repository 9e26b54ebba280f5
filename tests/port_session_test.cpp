// The port session on the recording port-line library: what each step sends, what it tells and
// what it returns, for a port that opens, one that cannot be opened, one that stops working and a
// frequency outside the range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/call_summary.h"
#include "tests/support/frequency_words.h"
#include "controller/port_session.h"

namespace {

using control::MessageKind;
using control::PortSession;
using control::SessionResult;
using testing::ElementsAre;
using testing::FieldsAre;
using testsupport::OpeningEntries;
using testsupport::WordsEntry;
using Entries = std::vector<std::string>;
using Words = std::vector<std::uint16_t>;

using testsupport::ProgrammingWords;
Words StartUpWords(double kilohertz) { return testsupport::StartUpWords(testsupport::WordsFor(kilohertz)); }

// The start-up with its InitSynthesizer ending in 0xF000, which holds the chip instead of running it.
Words HeldStartUpWords(double kilohertz) {
    Words words = StartUpWords(kilohertz);
    words[6] = 0xF000;
    return words;
}

Words Joined(std::initializer_list<Words> runs) {
    Words all;
    for (const Words &run : runs) all.insert(all.end(), run.begin(), run.end());
    return all;
}

Entries Concatenated(std::initializer_list<Entries> parts) {
    Entries all;
    for (const Entries &part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class PortSessionTest : public testing::Test {
protected:
    ~PortSessionTest() override {
        for (const char *variable : {"TIRVO_RECORD_FAIL", "TIRVO_RECORD_REASON", "TIRVO_RECORD_GONE",
                                     "TIRVO_RECORD_GONE_REASON", "TIRVO_RECORD_NOTICE"}) {
            unsetenv(variable);
        }
    }

    // A session whose messages are written into the recording where they arise.
    PortSession &Session() {
        session_.emplace(control::SessionEvents{
            [this](const control::PortOpening &opening) { openings_.push_back(opening); },
            [this](const control::Message &message) {
                std::ofstream(recording_.path(), std::ios::app) << "MESSAGE " << message.text << "\n";
            }});
        return *session_;
    }

    Entries Story() const { return testsupport::Summary(recording_.Calls()); }

    testsupport::RecordingFile recording_;
    std::vector<control::PortOpening> openings_;
    std::optional<PortSession> session_;
};

// The start-up, then clean steps: a load of the register not at the output and one select word,
// or the select word alone for a frequency a register still holds.
TEST_F(PortSessionTest, OpensProgramsAndCloses) {
    PortSession &session = Session();
    const SessionResult opened = session.Open("COM2:", false, 100);
    EXPECT_TRUE(opened.done);
    EXPECT_TRUE(opened.messages.empty());
    EXPECT_EQ(opened.words, 9u);
    EXPECT_EQ(session.OpenPort(), "COM2:");
    ASSERT_EQ(openings_.size(), 1u);
    EXPECT_TRUE(openings_[0].opened);
    for (const auto &[kilohertz, words] : {std::pair{200.0, 5u}, {500.0, 5u}, {200.0, 1u}, {200.0, 1u}}) {
        const SessionResult programmed = session.Program(kilohertz);
        EXPECT_TRUE(programmed.done) << kilohertz;
        EXPECT_EQ(programmed.words, words) << kilohertz;
    }
    EXPECT_TRUE(session.Close().done);
    EXPECT_EQ(session.OpenPort(), "");
    EXPECT_EQ(Story(), (Entries{"OPENCOM COM2:", "DTR 0", "RTS 0", "TXD 0",
                                WordsEntry(ProgrammingWords({100, 200, 500, 200, 200})), "CLOSECOM"}));
}

// The first frequency after an unprogrammed opening is the start-up; one refused sends nothing
// and leaves the next one to be the start-up still.
TEST_F(PortSessionTest, AnUnprogrammedOpeningSendsItsFirstFrequencyFromReset) {
    PortSession &session = Session();
    EXPECT_TRUE(session.Open("COM1:", true, PortSession::FrequencySource()).done);
    EXPECT_FALSE(session.Program(30000).done);
    EXPECT_TRUE(session.Program(5).done);
    EXPECT_TRUE(session.Program(7).done);
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", true, false),
                                     {"MESSAGE " + PortSession::Refusal(30000, 50000), WordsEntry(ProgrammingWords({5, 7}))}}));
}

// Below 0, half the clock and above, and not a number: each step that takes a frequency refuses
// it with the one message, at once and before any word, and the chip stays as it was: the next
// change is still a clean step from the frequency at the output.
class RefusedFrequency : public PortSessionTest, public testing::WithParamInterface<double> {};

TEST_P(RefusedFrequency, IsToldOnceAndSendsNothing) {
    const std::string refusal = "The frequency must be from 0 kHz up to, but not including, 25000 kHz.";
    EXPECT_EQ(PortSession::Refusal(GetParam(), 50000), refusal);
    PortSession &session = Session();
    const SessionResult opened = session.Open("COM1:", false, GetParam());
    const SessionResult programmed = session.Open("COM1:", true, 100);
    const SessionResult loaded = session.Program(GetParam());
    const SessionResult preloaded = session.Preload(GetParam());
    for (const SessionResult *refused : {&opened, &loaded, &preloaded}) {
        EXPECT_FALSE(refused->done);
        EXPECT_EQ(refused->words, 0u);
        EXPECT_THAT(refused->messages, ElementsAre(FieldsAre(refusal, "", "", MessageKind::kOther)));
    }
    EXPECT_TRUE(session.Program(200).done);
    const Words words = ProgrammingWords({100, 200});
    const Words start_up(words.begin(), words.begin() + 9), step(words.begin() + 9, words.end());
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, false),
                                     {"MESSAGE " + refusal},
                                     OpeningEntries("COM1:", true, false),
                                     {WordsEntry(start_up), "MESSAGE " + refusal, "MESSAGE " + refusal, WordsEntry(step)}}));
}

INSTANTIATE_TEST_SUITE_P(Frequencies, RefusedFrequency, testing::Values(-0.001, -25000, 25000, 30000, INFINITY, NAN));

// Off holds the chip in sleep and reset; a frequency while off is loaded and the chip stays held,
// from reset after an unprogrammed opening; on releases it without a reload. The output stays as
// asked across a new opening.
TEST_F(PortSessionTest, TheOutputOffLoadsWithoutRunningAndOnRunsWithoutALoad) {
    PortSession &session = Session();
    EXPECT_TRUE(session.Open("COM1:", false, PortSession::FrequencySource()).done);
    EXPECT_TRUE(session.SetOutput(false).done);
    EXPECT_FALSE(session.OutputOn());
    EXPECT_TRUE(session.Program(100).done);
    EXPECT_TRUE(session.Program(200).done);
    EXPECT_TRUE(session.SetOutput(true).done);
    EXPECT_TRUE(session.SetOutput(false).done);
    EXPECT_TRUE(session.Open("COM2:", true, 5).done);
    const Words to_200 = ProgrammingWords({100, 200});
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, false),
                                     {WordsEntry(Joined({{0xF000}, HeldStartUpWords(100), Words(to_200.begin() + 9, to_200.end()),
                                                         {0xC000}, {0xF000}}))},
                                     OpeningEntries("COM2:", true, false),
                                     {WordsEntry(HeldStartUpWords(5))}}));
    session.Close();
    EXPECT_FALSE(session.SetOutput(true).done);  // no port open
}

// The module's own clock: floor(10000 / 49999.2 x 2^32) = 859007203 = 0x333368E3.
TEST_F(PortSessionTest, TheWordsFollowTheModulesClock) {
    session_.emplace(control::SessionEvents{}, 49999.2);
    EXPECT_TRUE(session_->Open("COM1:", false, PortSession::FrequencySource()).done);
    EXPECT_TRUE(session_->Program(10000).done);
    const SessionResult half = session_->Program(24999.6);
    EXPECT_THAT(half.messages, ElementsAre(FieldsAre(PortSession::Refusal(24999.6, 49999.2), "", "", MessageKind::kOther)));
    EXPECT_EQ(PortSession::Refusal(24999.6, 49999.2),
              "The frequency must be from 0 kHz up to, but not including, 24999.6 kHz.");
    EXPECT_EQ(PortSession::Refusal(24999.599, 49999.2), "");
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, false),
                                     {WordsEntry({0xF800, 0x30E3, 0x2168, 0x3233, 0x2333, 0x8000, 0xC000, 0x6000, 0x9000})}}));
}

// As the window does: the message, the lines still set and the words still sent; the step and
// every later one are not done, for no port is open.
TEST_F(PortSessionTest, AFailedOpeningIsToldWithItsReasonAndNothingAfterItIsDone) {
    setenv("TIRVO_RECORD_FAIL", "COM3:", 1);
    setenv("TIRVO_RECORD_REASON", "/dev/ttyUSB1: Permission denied", 1);
    PortSession &session = Session();
    const SessionResult opened = session.Open("COM3:", false, 100);
    EXPECT_FALSE(opened.done);
    EXPECT_THAT(opened.messages, ElementsAre(FieldsAre("COM Interface Error", "/dev/ttyUSB1: Permission denied",
                                                       "COM3:", MessageKind::kOpeningFailed)));
    ASSERT_EQ(openings_.size(), 1u);
    EXPECT_FALSE(openings_[0].opened);
    EXPECT_EQ(openings_[0].reason, "/dev/ttyUSB1: Permission denied");
    EXPECT_EQ(session.OpenPort(), "");
    EXPECT_FALSE(session.Program(200).done);
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM3:", false, true), {WordsEntry(ProgrammingWords({100, 200}))}}));
}

// A port that stops working fails its step and every later one; the same reason is told once,
// a new kind of failure is told too, and an opening of another port forgets them all.
TEST_F(PortSessionTest, APortThatStopsWorkingFailsTheWorkUntilAPortIsOpenedAgain) {
    setenv("TIRVO_RECORD_GONE", "COM1:", 1);
    setenv("TIRVO_RECORD_GONE_REASON", "COM1: setting DTR failed: Broken pipe", 1);
    PortSession &session = Session();
    const SessionResult opened = session.Open("COM1:", false, 100);
    EXPECT_FALSE(opened.done);
    EXPECT_THAT(opened.messages, ElementsAre(FieldsAre("COM1 stopped working.", "COM1: setting DTR failed: Broken pipe",
                                                       "COM1:", MessageKind::kPortFailed)));
    const SessionResult again = session.Program(200);
    EXPECT_FALSE(again.done);
    EXPECT_TRUE(again.messages.empty());
    EXPECT_EQ(session.PortFailure(), "COM1: setting DTR failed: Broken pipe");

    setenv("TIRVO_RECORD_GONE_REASON", "COM1: Input/output error", 1);
    const SessionResult other = session.Program(200);
    EXPECT_FALSE(other.done);
    EXPECT_THAT(other.messages, ElementsAre(FieldsAre("COM1 stopped working.", "COM1: Input/output error",
                                                      "COM1:", MessageKind::kPortFailed)));

    const SessionResult reopened = session.Open("COM2:", true, 100);
    EXPECT_TRUE(reopened.done);
    EXPECT_TRUE(reopened.messages.empty());
    EXPECT_EQ(session.PortFailure(), "");
    EXPECT_TRUE(session.Program(200).done);
}

// A warning about the port waits for the start-up words, whose cost it then gives; an
// unprogrammed opening sends none and tells it at once.
TEST_F(PortSessionTest, AWarningAboutThePortComesAfterTheStartUpWithWhatItsWordsCost) {
    setenv("TIRVO_RECORD_NOTICE", "the adapter emulates the break", 1);
    PortSession &session = Session();
    const SessionResult opened = session.Open("COM4:", false, 100);
    EXPECT_TRUE(opened.done);
    EXPECT_THAT(opened.messages,
                ElementsAre(FieldsAre("COM4 works, but not as well as it should.",
                                      testing::MatchesRegex("the adapter emulates the break; the start-up's 9 words "
                                                            "took [0-9]+ ms here, so one frequency change takes "
                                                            "about [0-9]+ ms"),
                                      "COM4:", MessageKind::kPortWarning)));
    const Entries calls = recording_.Calls();
    const auto message = std::find(calls.begin(), calls.end(), "MESSAGE COM4 works, but not as well as it should.");
    ASSERT_NE(message, calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), message, [](const std::string &call) { return call == "DTR 1"; }), 9)
        << "the warning came before the start-up's nine words were out";

    const SessionResult unprogrammed = session.Open("COM4:", true, PortSession::FrequencySource());
    EXPECT_THAT(unprogrammed.messages, ElementsAre(FieldsAre(testing::_, "the adapter emulates the break", "COM4:",
                                                             MessageKind::kPortWarning)));
}

// The messages about a port name it as the user gave it (a device the library opens as COM1:),
// and the next opening names its own port so.
TEST_F(PortSessionTest, TheMessagesNameThePortAsTheUserGaveIt) {
    setenv("TIRVO_RECORD_NOTICE", "the adapter emulates the break", 1);
    setenv("TIRVO_RECORD_GONE", "COM1:", 1);
    PortSession &session = Session();
    const SessionResult opened = session.Open("COM1:", false, 100, "/dev/ttyUSB0");
    EXPECT_THAT(opened.messages,
                ElementsAre(FieldsAre("/dev/ttyUSB0 works, but not as well as it should.",
                                      "the adapter emulates the break", "COM1:", MessageKind::kPortWarning),
                            FieldsAre("/dev/ttyUSB0 stopped working.", "COM1: the device is gone", "COM1:",
                                      MessageKind::kPortFailed)));
    const SessionResult other = session.Open("COM1:", true, 100, "COM5");
    EXPECT_THAT(other.messages, ElementsAre(FieldsAre("COM5 works, but not as well as it should.", testing::_,
                                                      "COM1:", MessageKind::kPortWarning),
                                            FieldsAre("COM5 stopped working.", testing::_, "COM1:",
                                                      MessageKind::kPortFailed)));
    const SessionResult by_its_name = session.Open("COM1:", true, 100);
    EXPECT_THAT(by_its_name.messages,
                ElementsAre(FieldsAre("COM1 works, but not as well as it should.", testing::_, "COM1:", testing::_),
                            FieldsAre("COM1 stopped working.", testing::_, "COM1:", testing::_)));
}

// An event that throws (out of memory while a message is built) is written to standard error;
// the step goes on to its end and its result still holds the message.
TEST_F(PortSessionTest, AnEventThatThrowsNeitherStopsTheStepNorLeavesIt) {
    setenv("TIRVO_RECORD_FAIL", "COM1:", 1);
    PortSession session({[](const control::PortOpening &) { throw std::bad_alloc(); },
                         [](const control::Message &) { throw std::runtime_error("no room for the box"); }});
    testing::internal::CaptureStderr();
    const SessionResult opened = session.Open("COM1:", false, 100);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(opened.messages.size(), 1u);
    EXPECT_EQ(opened.messages[0].text, "COM Interface Error");
    EXPECT_THAT(errors, testing::HasSubstr("The result of opening \"COM1:\" could not be handed on: std::bad_alloc"));
    EXPECT_THAT(errors,
                testing::HasSubstr("The message \"COM Interface Error: COM1: refused by the recording library\" "
                                   "could not be handed on: no room for the box"));
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, false), {WordsEntry(StartUpWords(100))}}));
}

struct LineCase {
    const char *text;
    const char *reason;
    const char *line;
};

class MessageLineOf : public testing::TestWithParam<LineCase> {};

TEST_P(MessageLineOf, JoinsTheTextAndTheReason) {
    control::Message message;
    message.text = GetParam().text;
    message.reason = GetParam().reason;
    EXPECT_EQ(control::MessageLine(message), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageLineOf,
                         testing::Values(LineCase{"COM Interface Error", "", "COM Interface Error"},
                                         LineCase{"COM Interface Error", "/dev/ttyS3: No such device",
                                                  "COM Interface Error: /dev/ttyS3: No such device"},
                                         LineCase{"COM1 stopped working.", "COM1: Input/output error",
                                                  "COM1 stopped working: COM1: Input/output error"}));

}  // namespace
