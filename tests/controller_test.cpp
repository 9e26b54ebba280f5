// The controller without Qt, on the recording port-line library: what it stores and shows, and
// the order in which its line thread makes the calls while frequencies, port changes, messages
// and the closing arrive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "tests/support/call_log.h"
#include "tests/support/library_says.h"
#include "tests/support/call_summary.h"
#include "controller/controller.h"
#include "tests/support/frequency_words.h"
#include "tests/support/line_hold.h"

namespace {

using namespace std::chrono_literals;
using testsupport::OpeningEntries;
using testsupport::Summary;
using testsupport::WordsEntry;
using Words = std::vector<std::uint16_t>;
using Entries = std::vector<std::string>;
using control::MessageKind;
using testing::ElementsAre;
using testing::FieldsAre;

// The words of the start-up after an opening, and of the changes that follow a start-up at
// `from` kHz, as the shared table writes them out.
Words StartUpWords(double kilohertz) { return testsupport::StartUpWords(testsupport::WordsFor(kilohertz)); }
Words StepWords(double from, const std::vector<double> &steps) { return testsupport::ChangeWords(from, steps); }

Entries Concatenated(std::initializer_list<Entries> parts) {
    Entries all;
    for (const Entries &part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Holds the line thread at the end of its next sequence, until let go.
class SequenceGate {
public:
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
        reached_ = false;
    }
    void LetGo() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // On the line thread.
    void Pass() {
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
    }
    bool WaitUntilReached() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [this] { return reached_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool reached_ = false;
};

// Messages written into the recording where they come (their text), answered at once unless
// held; the dismissal of a held one is kept for the test.
class Messages {
public:
    explicit Messages(const testsupport::RecordingFile &recording) : path_(recording.path()) {}

    void Ask(const control::Message &message, const control::Dismiss &dismiss) {
        std::ofstream(path_, std::ios::app) << "MESSAGE " << message.text << "\n";
        std::lock_guard lock(mutex_);
        told_.push_back(message);
        if (hold_) {
            held_.push_back(dismiss);
            asked_.notify_all();
        } else {
            dismiss();
        }
    }
    void HoldThem() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    // The dismissal of the `count`-th message told, once it is told; empty after 20 s.
    control::Dismiss WaitForHeld(std::size_t count = 1) {
        std::unique_lock lock(mutex_);
        asked_.wait_for(lock, 20s, [this, count] { return held_.size() >= count; });
        return held_.size() >= count ? held_[count - 1] : control::Dismiss();
    }
    std::vector<control::Message> Told() {
        std::lock_guard lock(mutex_);
        return told_;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const control::Message &message : Told()) texts.push_back(message.text);
        return texts;
    }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable asked_;
    bool hold_ = false;
    std::vector<control::Dismiss> held_;
    std::vector<control::Message> told_;
};

class ControllerTest : public testing::Test {
protected:
    ControllerTest() : messages_(recording_) {}

    control::Controller &Make() {
        control::Events events;
        events.show_frequency = [this](double kilohertz) { shown_.push_back(kilohertz); };
        events.refused = [this](const control::Message &message) { refused_.push_back(message.text); };
        events.message = [this](const control::Message &message, const control::Dismiss &dismiss) {
            messages_.Ask(message, dismiss);
        };
        events.port_opened = [this](const control::PortOpening &opening) {
            std::lock_guard lock(openings_mutex_);
            openings_.push_back(opening.port_name + (opening.opened ? " opened" : " failed") +
                                (opening.reason.empty() ? "" : ": " + opening.reason));
        };
        events.sequence_done = [this] { gate_.Pass(); };
        controller_.emplace(std::move(events));
        return *controller_;
    }

    // A controller that has opened COM1 at 100 kHz, with the recording cleared.
    control::Controller &Loaded() {
        control::Controller &controller = Make();
        controller.Load();
        controller.WaitUntilIdle();
        recording_.Clear();
        return controller;
    }

    // Holds the line thread after the load of this frequency has gone out.
    void HoldAfterSending(control::Controller &controller, double kilohertz) {
        gate_.Hold();
        ASSERT_TRUE(controller.ApplyFrequency(kilohertz));
        ASSERT_TRUE(gate_.WaitUntilReached());
    }

    Entries Story() const { return Summary(recording_.Calls()); }

    // Waits until the recording holds that many calls; false after 20 s.
    bool WaitForCalls(std::size_t count) const {
        return UntilRefused([&] { return recording_.Calls().size() < count; });
    }

    // Calls `accepted` until it gives false; false if it still accepts after 20 s.
    template <typename Accepted>
    static bool UntilRefused(Accepted accepted) {
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (accepted()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    testsupport::LibrarySays library_;
    testsupport::RecordingFile recording_;
    Messages messages_;
    SequenceGate gate_;
    std::vector<double> shown_;
    std::vector<std::string> refused_;
    std::mutex openings_mutex_;
    std::vector<std::string> openings_;
    std::optional<control::Controller> controller_;
};

TEST_F(ControllerTest, LoadOpensCom1ClearsTheLinesAndPrograms100kHzShowingNothing) {
    control::Controller &controller = Make();
    controller.Load();
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, false), {WordsEntry(StartUpWords(100))}}));
    EXPECT_EQ(controller.Frequency(), 100);
    EXPECT_EQ(openings_, Entries{"COM1: opened"});
    EXPECT_TRUE(shown_.empty());
}

TEST_F(ControllerTest, LoadTakesAnyPortAndFrequency) {
    control::Controller &controller = Make();
    controller.Load("COM4:", 200);
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM4:", false, false), {WordsEntry(StartUpWords(200))}}));
    EXPECT_EQ(controller.Frequency(), 200);
}

struct SliderCase {
    int coarse, medium, fine;
    double kilohertz;
};

class SliderSum : public ControllerTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderSum, IsStoredShownAtOnceAndSent) {
    const SliderCase &slider = GetParam();
    control::Controller &controller = Loaded();
    controller.ApplySliders(slider.coarse, slider.medium, slider.fine);
    EXPECT_EQ(shown_, std::vector<double>{slider.kilohertz});  // before the lines are done
    EXPECT_EQ(controller.Frequency(), slider.kilohertz);
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), Entries{WordsEntry(StepWords(100, {slider.kilohertz}))});
}

INSTANTIATE_TEST_SUITE_P(Positions, SliderSum,
                         testing::Values(SliderCase{0, 0, 0, 0}, SliderCase{0, 100, 1, 100.001},
                                         SliderCase{24000, 200, 1999, 24201.999}, SliderCase{24000, 200, 2000, 24202}));

TEST_F(ControllerTest, APresetIsReadStoredShownAndSent) {
    control::Controller &controller = Loaded();
    EXPECT_TRUE(controller.ApplyPreset(" 12.5kHz"));
    controller.WaitUntilIdle();
    EXPECT_EQ(shown_, std::vector<double>{12.5});
    EXPECT_EQ(controller.Frequency(), 12.5);
    EXPECT_EQ(Story(), Entries{WordsEntry(StepWords(100, {12.5}))});
}

// Each refused with the port session's one message, told at once on the caller's thread.
TEST_F(ControllerTest, AFrequencyOutsideTheRangeIsRefusedAndChangesNothing) {
    control::Controller &controller = Loaded();
    // A number that no double holds is refused, not taken for an infinity or for 0.
    const std::string nines(320, '9');
    for (const std::string &text : {std::string("-0.001"), std::string("25000"), std::string("1e400"),
                                    std::string("-1e400"), nines, std::string("1e-400"), "0." + std::string(400, '0') + "1",
                                    std::string("4e-320")}) {
        EXPECT_FALSE(controller.ApplyPreset(text)) << text;
    }
    for (const double kilohertz : {-5.0, 25000.0, std::nan("")}) {
        EXPECT_FALSE(controller.ApplyFrequency(kilohertz)) << kilohertz;
    }
    EXPECT_EQ(refused_, Entries(11, "The frequency must be from 0 kHz up to, but not including, 25000 kHz."));
    controller.WaitUntilIdle();
    EXPECT_TRUE(messages_.Told().empty());
    EXPECT_EQ(controller.Frequency(), 100);
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(recording_.Calls().empty());
}

TEST_F(ControllerTest, FrequenciesOnIdleLinesAreEachSentOnce) {
    control::Controller &controller = Loaded();
    for (const double kilohertz : {1.0, 2.0, 2.0}) {
        controller.ApplyFrequency(kilohertz);
        controller.WaitUntilIdle();
    }
    EXPECT_EQ(Story(), Entries{WordsEntry(StepWords(100, {1, 2, 2}))});
}

TEST_F(ControllerTest, WhileWordsGoOutEveryFrequencyIsShownAndOnlyTheNewestWaits) {
    control::Controller &controller = Loaded();
    HoldAfterSending(controller, 1);
    for (const double kilohertz : {2.0, 3.0, 4.0}) controller.ApplyFrequency(kilohertz);
    EXPECT_FALSE(controller.Idle());
    EXPECT_EQ(controller.Frequency(), 4);
    gate_.LetGo();
    controller.WaitUntilIdle();
    EXPECT_EQ(shown_, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Story(), Entries{WordsEntry(StepWords(100, {1, 4}))});
}

TEST_F(ControllerTest, PortChangesWhileWordsGoOutKeepOnlyTheNewestWhichTakesTheWaitingFrequencyAlong) {
    control::Controller &controller = Loaded();
    HoldAfterSending(controller, 1);
    controller.ApplyFrequency(2);
    controller.SelectPort("COM2:");
    controller.ApplyFrequency(3);
    controller.SelectPort("COM3:");
    controller.SelectPort("COM4:");
    gate_.LetGo();
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), Concatenated({{WordsEntry(StepWords(100, {1}))},
                                     OpeningEntries("COM4:", true, false),
                                     {WordsEntry(StartUpWords(3))}}));
    EXPECT_EQ(openings_, (Entries{"COM1: opened", "COM4: opened"}));
}

// Presses while an opening is on the lines: that opening ends, then only the port pressed last
// is opened, with the newest frequency.
TEST_F(ControllerTest, ManyPressesDuringAnOpeningSendOnlyItAndTheNewest) {
    control::Controller &controller = Loaded();
    testsupport::LineHold hold;
    hold.Hold();
    controller.SelectPort("COM2:");
    ASSERT_TRUE(WaitForCalls(1));  // CLOSECOM, held
    for (const char *port : {"COM3:", "COM4:", "COM1:", "COM2:", "COM4:", "COM3:"}) controller.SelectPort(port);
    controller.ApplyFrequency(7);
    hold.LetGo();
    controller.WaitUntilIdle();
    // COM2's words began after 7 kHz was stored.
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM2:", true, false),
                                     {WordsEntry(StartUpWords(7))},
                                     OpeningEntries("COM3:", true, false),
                                     {WordsEntry(StartUpWords(7))}}));
    EXPECT_EQ(openings_, (Entries{"COM1: opened", "COM2: opened", "COM3: opened"}));
}

TEST_F(ControllerTest, AFailedOpeningHoldsTheLinesUntilItsMessageIsDismissed) {
    library_.Set("TIRVO_RECORD_FAIL", "COM2:");
    control::Controller &controller = Loaded();
    messages_.HoldThem();
    controller.SelectPort("COM2:");
    const control::Dismiss dismiss = messages_.WaitForHeld();
    ASSERT_TRUE(dismiss);
    EXPECT_EQ(Story(), (Entries{"CLOSECOM", "OPENCOM COM2:", "MESSAGE COM Interface Error"}));
    EXPECT_EQ(openings_, (Entries{"COM1: opened", "COM2: failed: COM2: refused by the recording library"}));
    controller.ApplyFrequency(5);  // meanwhile
    EXPECT_FALSE(controller.WaitUntilIdle(10ms));

    dismiss();
    dismiss();  // a second time does nothing more
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM2:", true, true), {WordsEntry(StartUpWords(5))}}));
}

// Each dismissal lets go only its own message: called again, or late, it never lets a later one go.
TEST_F(ControllerTest, ASecondOrLateDismissalNeverReleasesALaterMessage) {
    library_.Set("TIRVO_RECORD_FAIL", "COM2:,COM3:");
    control::Controller &controller = Loaded();
    messages_.HoldThem();
    controller.SelectPort("COM2:");
    const control::Dismiss first = messages_.WaitForHeld(1);
    ASSERT_TRUE(first);
    controller.SelectPort("COM3:");
    first();
    const control::Dismiss second = messages_.WaitForHeld(2);
    ASSERT_TRUE(second);
    first();
    first();
    EXPECT_FALSE(controller.WaitUntilIdle(50ms));
    const Entries held_story = Concatenated(
        {OpeningEntries("COM2:", true, true), {WordsEntry(StartUpWords(100)), "CLOSECOM", "OPENCOM COM3:",
                                                "MESSAGE COM Interface Error"}});
    EXPECT_EQ(Story(), held_story);

    second();
    EXPECT_TRUE(controller.WaitUntilIdle(20s));
    EXPECT_EQ(Story(), Concatenated({held_story, testsupport::kRestingLineCalls, {WordsEntry(StartUpWords(100))}}));
}

TEST_F(ControllerTest, ClosingSendsTheWaitingFrequencyThenClosesAndEndsTheOperations) {
    control::Controller &controller = Loaded();
    HoldAfterSending(controller, 1);
    ASSERT_TRUE(controller.ApplyFrequency(2));
    std::thread closing([&controller] { controller.Unload(); });
    // Once the closing has begun, a frequency is no longer taken; storing the same one until
    // then leaves the waiting frequency as it was, whenever the closing begins.
    ASSERT_TRUE(UntilRefused([&controller] { return controller.ApplyFrequency(2); }));
    gate_.LetGo();
    closing.join();
    EXPECT_EQ(Story(), (Entries{WordsEntry(StepWords(100, {1, 2})), "CLOSECOM"}));

    recording_.Clear();
    controller.SelectPort("COM2:");
    controller.ApplySliders(0, 0, 0);
    controller.Unload();
    EXPECT_TRUE(recording_.Calls().empty());
    EXPECT_TRUE(controller.Idle());
}

TEST_F(ControllerTest, ClosingDropsTheWaitingOpeningAndSendsTheWaitingFrequencyToTheOpenPort) {
    control::Controller &controller = Loaded();
    HoldAfterSending(controller, 1);
    controller.SelectPort("COM2:");
    ASSERT_TRUE(controller.ApplyFrequency(4));
    std::thread closing([&controller] { controller.Unload(); });
    ASSERT_TRUE(UntilRefused([&controller] { return controller.ApplyFrequency(4); }));
    gate_.LetGo();
    closing.join();
    EXPECT_EQ(Story(), (Entries{WordsEntry(StepWords(100, {1, 4})), "CLOSECOM"}));
    EXPECT_EQ(openings_, Entries{"COM1: opened"});
}

TEST_F(ControllerTest, ClosingWhileAMessageIsUpGoesOnWithoutItsAnswer) {
    library_.Set("TIRVO_RECORD_FAIL", "COM1:");
    messages_.HoldThem();
    control::Controller &controller = Make();
    controller.Load();
    ASSERT_TRUE(messages_.WaitForHeld());
    controller.ApplyFrequency(7);
    controller.Unload();
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, true), {WordsEntry(StartUpWords(7)), "CLOSECOM"}}));
}

TEST_F(ControllerTest, AMessageAskedForWhileClosingIsToldButNotWaitedFor) {
    library_.Set("TIRVO_RECORD_FAIL", "COM3:");
    control::Controller &controller = Loaded();
    messages_.HoldThem();
    controller.SelectPort("COM3:");
    ASSERT_TRUE(messages_.WaitForHeld());
    controller.Unload();
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM3:", true, true), {WordsEntry(StartUpWords(100)), "CLOSECOM"}}));
}

// Load takes its frequency as given; the session refuses one outside the range with its message,
// and the next frequency goes out as the start-up.
TEST_F(ControllerTest, AFrequencyTheSessionRefusesAtTheOpeningIsAMessageAndTheLinesGoOn) {
    control::Controller &controller = Make();
    controller.Load("COM1:", 30000);
    controller.WaitUntilIdle();
    EXPECT_EQ(messages_.Texts(), Entries{"The frequency must be from 0 kHz up to, but not including, 25000 kHz."});
    recording_.Clear();
    controller.ApplyFrequency(200);
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), Entries{WordsEntry(StartUpWords(200))});
}

TEST_F(ControllerTest, EachSequenceEndsWithTheHookOnTheLineThread) {
    std::vector<std::thread::id> threads;
    control::Events events;
    events.sequence_done = [&threads] { threads.push_back(std::this_thread::get_id()); };
    {
        control::Controller controller(std::move(events));
        controller.Load();
        controller.WaitUntilIdle();
        controller.ApplyFrequency(1);
        controller.WaitUntilIdle();
    }
    ASSERT_EQ(threads.size(), 3u);  // the opening, the load, the closing
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_EQ(threads.front(), threads.back());
}

// An event that throws (out of memory while a message is built) is caught on the line thread and
// written to standard error; the lines go on, and the closing still gives the port back.
struct ThrowingEvent {
    const char *name;
    void (*make_throw)(control::Events &events);
};

class AThrowingEvent : public ControllerTest, public testing::WithParamInterface<ThrowingEvent> {};

TEST_P(AThrowingEvent, NeitherEndsTheProcessNorStopsTheLines) {
    library_.Set("TIRVO_RECORD_FAIL", "COM1:");
    control::Events events;
    GetParam().make_throw(events);
    testing::internal::CaptureStderr();
    {
        control::Controller controller(std::move(events));
        controller.Load();
        EXPECT_TRUE(controller.WaitUntilIdle(20s));
        controller.ApplyFrequency(5);
        EXPECT_TRUE(controller.WaitUntilIdle(20s));
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, testing::HasSubstr("std::bad_alloc"));
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", false, false),
                                     {WordsEntry(testsupport::ProgrammingWords({100, 5})), "CLOSECOM"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Events, AThrowingEvent,
    testing::Values(
        ThrowingEvent{"message",
                      [](control::Events &events) {
                          events.message = [](const control::Message &, const control::Dismiss &) { throw std::bad_alloc(); };
                      }},
        ThrowingEvent{"port_opened",
                      [](control::Events &events) {
                          events.port_opened = [](const control::PortOpening &) { throw std::bad_alloc(); };
                      }},
        ThrowingEvent{"sequence_done",
                      [](control::Events &events) { events.sequence_done = [] { throw std::bad_alloc(); }; }}),
    [](const testing::TestParamInfo<ThrowingEvent> &info) { return std::string(info.param.name); });

// What the port-line library says about a port reaches the program with the message it belongs
// to: why an opening failed, a warning right after an opening, a failed line call after the
// sequence in which it failed.

TEST_F(ControllerTest, AFailedOpeningCarriesTheLibrarysReason) {
    const std::string reason = "/dev/ttyUSB0: Permission denied";
    library_.Set("TIRVO_RECORD_FAIL", "COM2:").Set("TIRVO_RECORD_REASON", reason);
    control::Controller &controller = Loaded();
    controller.SelectPort("COM2:");
    controller.WaitUntilIdle();
    EXPECT_THAT(messages_.Told(),
                ElementsAre(FieldsAre("COM Interface Error", reason, "COM2:", MessageKind::kOpeningFailed)));
    EXPECT_EQ(testsupport::Last(openings_), "COM2: failed: " + reason);
}

// A start-up whose line call failed measured nothing: the warning keeps the library's figure.
TEST_F(ControllerTest, AWarningComesAfterTheStartUpAndAFailedLineCallAfterTheSequenceEachOnce) {
    const std::string warning = "/dev/ttyUSB0: the adapter emulates the break (setting and clearing it took 241 ms), "
                                "so one frequency change will take about 19 s";
    const std::string failure = "/dev/ttyUSB0: setting DTR failed: Input/output error (the device is gone)";
    library_.Set("TIRVO_RECORD_NOTICE", warning).Set("TIRVO_RECORD_GONE", "COM1:").Set("TIRVO_RECORD_GONE_REASON", failure);
    control::Controller &controller = Make();
    controller.Load();
    controller.WaitUntilIdle();
    controller.ApplyFrequency(5);
    controller.WaitUntilIdle();
    EXPECT_EQ(Story(), (Entries{"OPENCOM COM1:", "DTR 0", "RTS 0", "TXD 0", WordsEntry(StartUpWords(100)),
                                "MESSAGE COM1 works, but not as well as it should.", "MESSAGE COM1 stopped working.",
                                WordsEntry(StepWords(100, {5}))}));
    EXPECT_THAT(messages_.Told(),
                ElementsAre(FieldsAre("COM1 works, but not as well as it should.", warning, "COM1:", MessageKind::kPortWarning),
                            FieldsAre("COM1 stopped working.", failure, "COM1:", MessageKind::kPortFailed)));
    EXPECT_EQ(openings_, Entries{"COM1: opened: " + warning});
}

TEST_F(ControllerTest, APortThatStoppedWorkingIsToldAgainAfterItIsOpenedAgain) {
    library_.Set("TIRVO_RECORD_GONE", "COM1:");
    control::Controller &controller = Make();
    for (const char *port : {"COM1:", "COM1:", "COM2:"}) {
        controller.SelectPort(port);
        controller.WaitUntilIdle();
    }
    EXPECT_EQ(Story(), Concatenated({OpeningEntries("COM1:", true, false),
                                     {WordsEntry(StartUpWords(100)), "MESSAGE COM1 stopped working."},
                                     OpeningEntries("COM1:", true, false),
                                     {WordsEntry(StartUpWords(100)), "MESSAGE COM1 stopped working."},
                                     OpeningEntries("COM2:", true, false),
                                     {WordsEntry(StartUpWords(100))}}));
    for (const control::Message &message : messages_.Told()) {
        EXPECT_THAT(message, FieldsAre("COM1 stopped working.", "COM1: the device is gone", "COM1:", MessageKind::kPortFailed));
    }
}

}  // namespace
