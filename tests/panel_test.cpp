// The panel's decisions without a window system, on the recording port-line library: what each
// user action does, what the window is told to draw after it and in which order, how every message
// is worded, the table the windows are made from, and the program's arguments on either system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "panel/display_text.h"
#include "panel/arguments.h"
#include "tests/support/call_log.h"
#include "tests/support/library_says.h"
#include "panel/controls.h"
#include "panel/panel.h"
#include "panel/port_buttons.h"
#include "controller/port_caption.h"

namespace {

using namespace std::chrono_literals;
using control::MessageKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Log = std::vector<std::string>;

// A window that draws nothing: it writes down what it is told, answers every message at once and
// runs what is posted to it when the test lets it.
class RecordingView : public panel::View {
public:
    RecordingView() {
        for (std::size_t at = 0; at < panel::kControlCount; ++at) {
            values_[at] = panel::kControls[at].value;
            texts_[at] = panel::kControls[at].caption;
        }
    }

    void ShowFrequency(const std::string &text) override { Write("display" + text); }
    void ShowPortPressed(panel::Control button, bool pressed) override {
        Write(std::string(pressed ? "pressed " : "released ") + panel::kControls[button].caption);
    }
    void ShowMessage(const std::string &text, const std::string &reason, panel::Severity severity) override {
        Write(std::string(severity == panel::Severity::kWarning ? "warning " : "message ") + text +
              (reason.empty() ? "" : " | " + reason));
    }
    void StartUpShown() override { Write("window shown"); }
    int SliderValue(panel::Control slider) const override { return values_[slider]; }
    std::string Text(panel::Control text_box) const override { return texts_[text_box]; }
    void Post(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    void EchoMessage(const std::string &text, const std::string &) override { Write("echo " + text); }

    // Runs what is posted until the controller is idle and nothing waits; false after 20 s.
    bool Settle(const control::Controller &controller) {
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < give_up) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (!posted_.empty()) {
                    task = std::move(posted_.front());
                    posted_.pop_front();
                }
            }
            if (task) {
                task();
                continue;
            }
            if (controller.Idle()) {
                std::lock_guard lock(mutex_);
                if (posted_.empty()) return true;
                continue;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    Log log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    void Set(panel::Control control, int value) { values_[control] = value; }
    void Set(panel::Control control, std::string text) { texts_[control] = std::move(text); }

private:
    // From the line thread too, for a message echoed while the panel closes.
    void Write(std::string line) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(line));
    }

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
    std::array<int, panel::kControlCount> values_{};
    std::array<std::string, panel::kControlCount> texts_{};
    Log log_;
};

class PanelTest : public testing::Test {
protected:
    panel::Panel &Loaded(double clock_khz = 50000) {
        panel_.emplace(view_, clock_khz);
        panel_->Load();
        EXPECT_TRUE(view_.Settle(panel_->controller()));
        return *panel_;
    }
    void Settle() { EXPECT_TRUE(view_.Settle(panel_->controller())); }

    testsupport::LibrarySays library_;
    testsupport::RecordingFile recording_;
    RecordingView view_;
    std::optional<panel::Panel> panel_;
};

const Log kStartUp = {"pressed COM1", "released COM2", "released COM3", "released COM4", "window shown"};

struct StartUpCase {
    const char *name;
    std::vector<std::pair<const char *, std::string>> library;  // what the recording library is told
    Log shown;
};

void PrintTo(const StartUpCase &c, std::ostream *os) { *os << c.name; }

// The window is shown once the start-up opening is told: its button pressed where it opened, and
// the message that an opening with a failure or a warning has, before the window.
const StartUpCase kStartUps[] = {
    {"Opened", {}, kStartUp},
    {"Failed",
     {{"TIRVO_RECORD_FAIL", "COM1:"}, {"TIRVO_RECORD_REASON", "no such port"}},
     {"released COM1", "released COM2", "released COM3", "released COM4", "message COM Interface Error | no such port",
      "window shown"}},
    {"OpenedWithAWarning",
     {{"TIRVO_RECORD_NOTICE", "COM1: the break took 40 ms"}},
     {"pressed COM1", "released COM2", "released COM3", "released COM4",
      "warning COM1 works, but not as well as it should. | COM1: the break took 40 ms; *", "window shown"}},
};

class StartUp : public PanelTest, public testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUp, ShowsTheButtonThenAnyMessageThenTheWindow) {
    for (const auto &[variable, value] : GetParam().library) library_.Set(variable, value);
    Loaded();
    // A line ending in "*" is told as far as it goes: what follows is measured.
    std::vector<testing::Matcher<std::string>> shown;
    for (const std::string &line : GetParam().shown) {
        if (!line.empty() && line.back() == '*') {
            shown.push_back(testing::StartsWith(line.substr(0, line.size() - 1)));
        } else {
            shown.push_back(testing::Eq(line));
        }
    }
    EXPECT_THAT(view_.log(), testing::ElementsAreArray(shown));
}

INSTANTIATE_TEST_SUITE_P(Openings, StartUp, testing::ValuesIn(kStartUps), [](const auto &info) { return info.param.name; });

// A warning about a port that works is told as a warning, where every other message is an error
// (AFailedStartUpIsToldBeforeTheWindowIsShown, AFrequencyBeyondTheRangeIsRefusedFromAPresetAndFromTheSliders).
TEST_F(PanelTest, APortsWarningIsToldAsAWarning) {
    library_.Set("TIRVO_RECORD_NOTICE", "only emulates the break");
    Loaded();
    const Log log = view_.log();
    const auto told = std::find_if(log.begin(), log.end(), [](const std::string &line) { return line.rfind("warning ", 0) == 0; });
    ASSERT_NE(told, log.end()) << testing::PrintToString(log);
    EXPECT_THAT(*told, HasSubstr("only emulates the break"));
    EXPECT_THAT(log, testing::Not(testing::Contains(testing::StartsWith("message "))));
}

// The button of a port that stopped working is released before its message, which tells the way back.
TEST_F(PanelTest, APortThatStopsWorkingIsReleasedAndToldHowToOpenItAgain) {
    library_.Set("TIRVO_RECORD_GONE", "COM1:");
    Loaded();
    Log expected = kStartUp;
    expected.insert(expected.end(), {"released COM1", "message COM1 stopped working. Press COM1 to open it again. | "
                                                      "COM1: the device is gone"});
    EXPECT_EQ(view_.log(), expected);
}

TEST_F(PanelTest, APortButtonOpensItsPortAndOnlyItShowsPressed) {
    panel::Panel &panel = Loaded();
    recording_.Clear();
    panel.Clicked(panel::CommandCOM3);
    Settle();
    Log expected = kStartUp;
    expected.insert(expected.end(), {"released COM1", "released COM2", "pressed COM3", "released COM4"});
    EXPECT_EQ(view_.log(), expected);
    const std::vector<std::string> calls = recording_.Calls();
    EXPECT_THAT(Log(calls.begin(), calls.begin() + 2), ElementsAre("CLOSECOM", "OPENCOM COM3:"));
}

// A preset and the sliders' sum are refused alike where they lie beyond the clock's range, and
// change nothing; a label clicked does nothing.
TEST_F(PanelTest, AFrequencyBeyondTheRangeIsRefusedFromAPresetAndFromTheSliders) {
    panel::Panel &panel = Loaded(40000);
    const std::string refusal = "message The frequency must be from 0 kHz up to, but not including, 20000 kHz.";
    view_.Set(panel::Text1, "20000");
    panel.Clicked(panel::CommandFreq1);
    EXPECT_EQ(view_.log().back(), refusal);
    view_.Set(panel::HScroll1, 21000);
    panel.SliderMoved();
    Log expected = kStartUp;
    expected.insert(expected.end(), {refusal, refusal});
    EXPECT_EQ(view_.log(), expected);
    EXPECT_EQ(panel.controller().Frequency(), 100);
    panel.Clicked(panel::Label1);
    view_.Set(panel::Text2, "123.5 kHz");
    panel.Clicked(panel::CommandFreq2);
    EXPECT_EQ(view_.log().back(), "display 123.5 kHz");
    view_.Set(panel::HScroll1, 19000);
    panel.SliderMoved();
    EXPECT_EQ(panel.controller().Frequency(), 19100);
}

// A typed preset is shown with its unit whole: a number whose digits would push the unit out of
// the display is rounded to fewer, and one that fits is shown in full.
struct Shown {
    const char *name;
    const char *typed;
    const char *display;
};

const Shown kShown[] = {
    {"Slider", "100.001", " 100.001 kHz"},
    {"FourteenDigitsThatFit", "12.345678901234", " 12.345678901234 kHz"},
    {"LongPreset", "195.312494179234", " 195.31249417923 kHz"},
    {"RoundedUpAcrossAPoint", "9999.99999999999", " 10000 kHz"},
    {"SmallPlain", ".000123456789012345", " .00012345678901 kHz"},
    {"PowerOfTen", "1.23456789012345e-20", " 1.23456789E-20 kHz"},
    {"ThreeDigitPower", "1.23456789012345e-300", " 1.23456789E-300 kHz"},
    {"Zero", "0", " 0 kHz"},
};

class PresetDisplay : public PanelTest, public testing::WithParamInterface<Shown> {};

TEST_P(PresetDisplay, KeepsTheUnitWhole) {
    panel::Panel &panel = Loaded();
    view_.Set(panel::Text1, GetParam().typed);
    panel.Clicked(panel::CommandFreq1);
    EXPECT_EQ(view_.log().back(), std::string("display") + GetParam().display);
    EXPECT_LE(std::string(GetParam().display).size(), panel::kDisplayLength);
}
INSTANTIATE_TEST_SUITE_P(Presets, PresetDisplay, testing::ValuesIn(kShown), [](const auto &info) { return info.param.name; });

struct Worded {
    const char *name;
    control::Message message;
    std::string text;
};

const Worded kWorded[] = {
    {"PortFailed", {"COM2 stopped working.", "gone", "COM2:", MessageKind::kPortFailed},
     "COM2 stopped working. Press COM2 to open it again."},
    {"PortWithoutButton", {"COM7 stopped working.", "gone", "COM7:", MessageKind::kPortFailed}, "COM7 stopped working."},
    {"OpeningFailed", {"COM Interface Error", "busy", "COM1:", MessageKind::kOpeningFailed}, "COM Interface Error"},
    {"Warning", {"COM1 works, but not as well as it should.", "", "COM1:", MessageKind::kPortWarning},
     "COM1 works, but not as well as it should."},
    {"Other", {"The port-line library is missing.", "", "", MessageKind::kOther}, "The port-line library is missing."},
};

class MessageWording : public testing::TestWithParam<Worded> {};

TEST_P(MessageWording, OnlyAPortThatStoppedWorkingGetsTheWayBack) {
    EXPECT_EQ(panel::MessageText(GetParam().message), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageWording, testing::ValuesIn(kWorded), [](const auto &info) { return info.param.name; });

// The table both windows are made from: every control inside the window, none over another, the
// sliders' first values in their ranges, every port button captioned with its port's name and
// every control that a screen reader names by another named by a caption.
TEST(ControlTable, IsAWindowThatCanBeLaidOut) {
    for (std::size_t at = 0; at < panel::kControlCount; ++at) {
        const panel::ControlPlace &a = panel::kControls[at];
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.left + a.width <= panel::kClientWidth &&
                    a.top + a.height <= panel::kClientHeight)
            << at;
        for (std::size_t other = at + 1; other < panel::kControlCount; ++other) {
            const panel::ControlPlace &b = panel::kControls[other];
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
                               b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << at << " and " << other;
        }
        if (a.kind == panel::Kind::kScrollBar) {
            EXPECT_TRUE(a.value >= a.range.minimum && a.value <= a.range.maximum) << at;
        }
        EXPECT_STRNE(panel::kControls[a.named_by].caption, "") << at;
    }
    for (const panel::PortButton &port : panel::kPortButtons) {
        EXPECT_EQ(panel::kControls[port.button].kind, panel::Kind::kPortButton);
        EXPECT_EQ(panel::kControls[port.button].caption, control::PortCaption(port.port_name));
    }
}

struct Asked {
    const char *name;
    panel::System system;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> output;  // each somewhere in standard output
    std::string errors;
};

const std::string kUsage = "usage: dds [-h|--help] [--version]\n";
const std::vector<std::string> kBoth = {"DDS_CLOCK", "TIRVO_COM1", "vcd:FILE", "sim:FILE", "100 kHz"};

std::vector<std::string> With(std::vector<std::string> texts, const std::vector<std::string> &more) {
    texts.insert(texts.end(), more.begin(), more.end());
    return texts;
}

const Asked kAsked[] = {
    {"LinuxHelp", panel::System::kLinux, {"--help"}, 0, With(kBoth, {kUsage, "ddsctl(1)", "/usr/share/doc/dds/"}), ""},
    {"WindowsHelp", panel::System::kWindows, {"-h"}, 0, With(kBoth, {kUsage, "COM7", "setx", "README.txt"}), ""},
    {"WindowsSlashQuestion", panel::System::kWindows, {"/?"}, 0, {kUsage}, ""},
    {"SlashQuestionOnLinux", panel::System::kLinux, {"/?"}, 2, {}, "dds: unknown argument \"/?\"\n" + kUsage},
    {"Version", panel::System::kWindows, {"--version"}, 0, {"dds " DDS_VERSION "\n"}, ""},
    {"UnknownOnWindows", panel::System::kWindows, {"--help", "COM2"}, 2, {}, "dds: unknown argument \"COM2\"\n" + kUsage},
    {"UnknownOnLinux", panel::System::kLinux, {"-platform", "x"}, 2, {}, "dds: unknown argument \"-platform\"\n" + kUsage},
    {"Empty", panel::System::kWindows, {""}, 2, {}, "dds: unknown argument \"\"\n" + kUsage},
};

class Arguments : public testing::TestWithParam<Asked> {};

TEST_P(Arguments, AreAnsweredBeforeTheWindow) {
    const std::optional<panel::Answer> answer = panel::AnswerArguments(GetParam().arguments, GetParam().system);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, GetParam().status);
    for (const std::string &told : GetParam().output) EXPECT_THAT(answer->output, HasSubstr(told));
    if (GetParam().output.empty()) {
        EXPECT_EQ(answer->output, "");
    }
    EXPECT_EQ(answer->errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Systems, Arguments, testing::ValuesIn(kAsked), [](const auto &info) { return info.param.name; });

TEST(Arguments, NoneLetTheWindowOpen) {
    EXPECT_FALSE(panel::AnswerArguments({}, panel::System::kLinux));
    EXPECT_FALSE(panel::AnswerArguments({}, panel::System::kWindows));
}

// Each system's help speaks only of its own forms.
TEST(Arguments, TheHelpOfEachSystemLeavesTheOthersFormsOut) {
    EXPECT_THAT(panel::HelpText(panel::System::kWindows), Not(HasSubstr("/usr/share")));
    EXPECT_THAT(panel::HelpText(panel::System::kWindows), Not(HasSubstr("ddsctl(1)")));
    EXPECT_THAT(panel::HelpText(panel::System::kLinux), Not(HasSubstr("setx")));
}

}  // namespace
