// The program on a desktop, worked by keyboard as a person works it: the message of a port that
// cannot be opened, standing over the window, answered with Enter, a port button pressed from the
// keyboard, the window closed by the window manager; and the window destroyed by another program
// on the display. Runs on the desktop that scripts/with-desktop gives it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/call_log.h"
#include "tests/support/program_process.h"

namespace {

using testsupport::DecodeWords;
using testsupport::RunningProgram;
using testsupport::WaitFor;

// An opening and the start-up sequence after it, in calls.
const std::size_t kOpeningAndInitCalls = testsupport::OpeningCalls("COM1:").size() + testsupport::kStartUpCalls;

// The first visible window whose title is `title`, waited for; empty if none comes. Searched
// again and again rather than with --sync, which gives up when a window goes while it looks.
std::string FindWindow(const std::string &title) {
    const std::string command = "xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null";
    std::string id;
    WaitFor([&] {
        if (FILE *output = popen(command.c_str(), "r")) {
            char line[64];
            if (std::fgets(line, sizeof line, output) != nullptr) id = std::string(line, std::strcspn(line, "\n"));
            pclose(output);
        }
        return !id.empty();
    });
    return id;
}

bool Xdotool(const std::string &arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's place on the screen, as the X server has it now.
Place PlaceOf(const std::string &window) {
    Place place;
    if (FILE *output = popen(("xdotool getwindowgeometry --shell " + window + " 2>/dev/null").c_str(), "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, output) != nullptr) {
            std::sscanf(line, "X=%d", &place.x);
            std::sscanf(line, "Y=%d", &place.y);
            std::sscanf(line, "WIDTH=%d", &place.width);
            std::sscanf(line, "HEIGHT=%d", &place.height);
        }
        pclose(output);
    }
    return place;
}

// Whether the middle of the box lies within the window.
bool StandsOver(const Place &box, const Place &window) {
    const int x = box.x + box.width / 2, y = box.y + box.height / 2;
    return box.width > 0 && x >= window.x && x < window.x + window.width && y >= window.y && y < window.y + window.height;
}

// The calls of one opening of `port` followed by the start-up at 100 kHz.
void ExpectOpeningAndInit(const std::vector<std::string> &calls, std::size_t from, const std::string &port) {
    const std::vector<std::string> opening = testsupport::OpeningCalls(port);
    ASSERT_GE(calls.size(), from + opening.size() + testsupport::kStartUpCalls);
    EXPECT_EQ(testsupport::Head(testsupport::Tail(calls, from), opening.size()), opening);
    const auto init = testsupport::Head(testsupport::Tail(calls, from + opening.size()), testsupport::kStartUpCalls);
    EXPECT_EQ(DecodeWords(init).words, testsupport::kStartUp100Words);
}

TEST(Desktop, APersonAnswersTheMessageSwitchesThePortAndClosesTheWindow) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop";
    testsupport::RecordingFile recording;
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD_FAIL", "COM1:"}});

    // COM1 cannot be opened: the message comes before the window, and nothing goes on until it is answered.
    const std::string message = FindWindow("DDS");
    ASSERT_FALSE(message.empty()) << "no message box";
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{"OPENCOM COM1:"});
    // It stands over the window, wherever the window manager puts the window.
    const std::string window = FindWindow("DDS-Generator PALVEKOR");
    ASSERT_FALSE(window.empty()) << "the window did not open";
    EXPECT_TRUE(WaitFor([&] { return StandsOver(PlaceOf(message), PlaceOf(window)); }))
        << "the box at " << PlaceOf(message).x << "," << PlaceOf(message).y << ", the window at "
        << PlaceOf(window).x << "," << PlaceOf(window).y;
    ASSERT_TRUE(Xdotool("windowactivate --sync " + message + " key --clearmodifiers Return"));
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() >= kOpeningAndInitCalls; }));
    ExpectOpeningAndInit(recording.Calls(), 0, "COM1:");

    // The focus starts on the coarse slider; seven Tabs reach COM3, and Space presses it.
    recording.Clear();
    ASSERT_TRUE(Xdotool("windowactivate --sync " + window +
                        " key --clearmodifiers --delay 20 Tab Tab Tab Tab Tab Tab Tab space"));
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() >= 1 + kOpeningAndInitCalls; }));
    const std::vector<std::string> switched = recording.Calls();
    EXPECT_EQ(switched.front(), "CLOSECOM");
    ExpectOpeningAndInit(switched, 1, "COM3:");
    EXPECT_EQ(switched.size(), 1 + kOpeningAndInitCalls);

    // The window manager's close: the port is closed once and the program ends.
    recording.Clear();
    ASSERT_TRUE(Xdotool("windowactivate --sync " + window + " key --clearmodifiers alt+F4"));
    int status = 0;
    EXPECT_TRUE(WaitFor([&] { return program.Ended(status); }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{"CLOSECOM"});
}

// Another program destroys the window (as `xdotool windowclose` does, with no close request): the
// program ends as if closed, the port closed once; with a message open too, which goes with it.
class WindowDestroyed : public testing::TestWithParam<bool> {};

TEST_P(WindowDestroyed, ByAnotherProgramEndsTheProgramAsIfClosed) {
    const bool message_open = GetParam();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop";
    testsupport::RecordingFile recording;
    RunningProgram program(DDS_PROGRAM, {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD_FAIL", "COM3:"}});
    const std::string window = FindWindow("DDS-Generator PALVEKOR");
    ASSERT_FALSE(window.empty()) << "the window did not open";
    ASSERT_TRUE(WaitFor([&] { return recording.Calls().size() >= kOpeningAndInitCalls; }));
    ExpectOpeningAndInit(recording.Calls(), 0, "COM1:");
    if (message_open) {  // COM3, which cannot be opened, pressed from the keyboard
        ASSERT_TRUE(Xdotool("windowactivate --sync " + window +
                            " key --clearmodifiers --delay 20 Tab Tab Tab Tab Tab Tab Tab space"));
        ASSERT_FALSE(FindWindow("DDS").empty()) << "no message box";
    }

    recording.Clear();
    ASSERT_TRUE(Xdotool("windowclose " + window));
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return program.Ended(status); })) << "still running without its window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> calls = recording.Calls();
    if (message_open) {
        // The rest of the failed opening and its start-up words, as if the port were open, then the close.
        EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CLOSECOM"), 1);
    } else {
        EXPECT_EQ(calls, std::vector<std::string>{"CLOSECOM"});
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowDestroyed, testing::Bool(),
                         [](const auto &info) { return info.param ? "WithAMessageOpen" : "WithNoMessage"; });

}  // namespace
