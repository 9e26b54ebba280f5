// dds.exe, the native Windows window, under Wine on a desktop of its own, worked by keyboard and
// mouse as a person works it. Its four ports are virtual synthesizers that write what the chip
// takes to a file each, so the words each key, preset and button sends are read as the chip reads
// them. Runs inside scripts/with-wine (a fresh Wine prefix, the machine's serial ports out of
// reach) on the desktop of scripts/with-desktop.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/chip_reading.h"
#include "tests/support/frequency_words.h"
#include "tests/support/program_process.h"
#include "synth/tuning_word.h"

namespace {

using testsupport::ChildProcess;
using testsupport::ChangeFaultOnChip;
using testsupport::StartUpFaultOnChip;
using testsupport::WaitFor;

const std::string kProgram = std::string(WINDOWS_BUILD_DIR) + "/dds.exe";
constexpr const char *kTitle = "DDS-Generator PALVEKOR";
constexpr std::size_t kStartUpWords = 9;  // InitSynthesizer and two select words
constexpr std::size_t kChangeWords = 5;   // a load of the register not at the output and one select word

std::string Output(const std::string &command) {
    std::string text;
    if (FILE *output = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, output) != nullptr) text += buffer;
        pclose(output);
    }
    return text;
}

// The first visible window whose whole title is `title`, or "" if there is none now.
std::string VisibleWindow(const std::string &title) {
    const std::string found = Output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    return found.substr(0, found.find('\n'));
}

std::string AwaitWindow(const std::string &title) {
    std::string id;
    WaitFor([&] { return !(id = VisibleWindow(title)).empty(); });
    return id;
}

bool Xdotool(const std::string &arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// The window made the active one, waited for: a window that has only just appeared may not be
// managed by the desktop yet.
bool Activate(const std::string &window) {
    return WaitFor([&] {
        Xdotool("windowactivate --sync " + window + " 2>/dev/null");
        return Output("xdotool getactivewindow 2>/dev/null") == window + "\n";
    });
}

bool Keys(const std::string &window, const std::string &keys) {
    return Activate(window) && Xdotool("key --clearmodifiers --delay 60 " + keys);
}

// A press of the left button at a place in the window's client area, in pixels.
bool Click(const std::string &window, int x, int y) {
    return Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// What the virtual synthesizer behind one port reported: the words it took, and whether the port
// was opened and closed.
struct Report {
    std::vector<std::uint16_t> words;
    bool opened = false;
    bool closed = false;
};

Report ReadReport(const std::string &file) {
    Report report;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string port, what;
        fields >> port >> what;
        if (what.rfind("0x", 0) == 0) report.words.push_back(static_cast<std::uint16_t>(std::stoul(what, nullptr, 16)));
        if (what == "opened:") report.opened = true;
        if (what == "closed") report.closed = true;
    }
    return report;
}

std::vector<std::uint16_t> Slice(const std::vector<std::uint16_t> &words, std::size_t from, std::size_t count) {
    if (from + count > words.size()) return {};
    return {words.begin() + static_cast<std::ptrdiff_t>(from), words.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Four virtual synthesizers in a folder of the test's own, one file for each port; the folder
// is named to the program by its Windows name (Z: is the root of the machine's files).
class Ports {
public:
    Ports() {
        char folder[] = "/tmp/dds-win32-window.XXXXXX";
        if (mkdtemp(folder) != nullptr) folder_ = folder;
    }
    ~Ports() {
        for (int port = 1; port <= 4; ++port) std::remove(File(port).c_str());
        rmdir(folder_.c_str());
    }
    // Not "com1.txt": Windows takes COM1 with any extension for the port itself.
    std::string File(int port) const { return folder_ + "/port" + std::to_string(port) + ".txt"; }
    std::string Setting(int port) const { return "sim:Z:" + File(port); }
    Report Read(int port) const { return ReadReport(File(port)); }

private:
    std::string folder_;
};

// Where a port cannot be opened: a report file in a folder that does not exist.
constexpr const char *kUnopenable = "sim:Z:/nonexistent-dds-folder/port.txt";

class Win32Window : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop";
        ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "run through scripts/with-wine";
    }

    std::unique_ptr<ChildProcess> Start(const std::map<std::string, std::string> &environment) {
        return std::make_unique<ChildProcess>("/usr/bin/env", std::vector<std::string>{"wine", kProgram},
                                              ChildProcess::Options{environment, false});
    }

    // Closing the window by the window manager ends the program.
    static void ExpectClosesAndEnds(ChildProcess &program, const std::string &window) {
        ASSERT_TRUE(Activate(window));
        usleep(300 * 1000);
        ASSERT_TRUE(Keys(window, "alt+F4"));
        const int status = program.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << program.Errors();
    }

    Ports ports_;
};

TEST_F(Win32Window, KeysPresetsMouseAndPortButtonsSendTheirWords) {
    auto program = Start({{"TIRVO_COM1", ports_.Setting(1)},
                          {"TIRVO_COM2", kUnopenable},
                          {"TIRVO_COM3", ports_.Setting(3)},
                          {"TIRVO_COM4", ports_.Setting(4)}});
    const std::string window = AwaitWindow(kTitle);
    ASSERT_FALSE(window.empty()) << "the window did not open\n" << program->Errors();

    // The client area is 6525 x 3735 twips, 435 x 249 pixels at 96 dots per inch.
    EXPECT_NE(Output("xdotool getwindowgeometry " + window).find("Geometry: 435x249"), std::string::npos)
        << Output("xdotool getwindowgeometry " + window);

    // Start-up: COM1 opened and 100 kHz programmed.
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= kStartUpWords; })) << program->Errors();
    // Wine gives the focus to the window's control a moment after the desktop activates the
    // window; a key sent before that reaches nobody.
    ASSERT_TRUE(Activate(window));
    usleep(500 * 1000);
    EXPECT_TRUE(ports_.Read(1).opened);
    EXPECT_EQ(Slice(ports_.Read(1).words, 0, kStartUpWords), testsupport::kStartUp100Words);

    // The focus starts on the coarse slider: arrows step by 10, pages by 100, Home and End go to
    // its ends. Each key sends one frequency, one at a time; a key that leaves the value where it
    // is sends nothing, so Left at 0 followed by Right sends only Right's.
    struct Step {
        const char *keys;
        double kilohertz;
    };
    const Step steps[] = {{"Right", 110}, {"Next", 210}, {"End", 24100}, {"Home", 100}, {"Left Right", 110}};
    std::size_t sent = kStartUpWords;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        ASSERT_TRUE(Keys(window, step.keys));
        sent += kChangeWords;
        ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= sent; })) << ports_.Read(1).words.size();
        const std::vector<std::uint16_t> words = ports_.Read(1).words;
        EXPECT_EQ(words.size(), sent);
        EXPECT_EQ(ChangeFaultOnChip(Slice(words, sent - kChangeWords, kChangeWords), step.kilohertz), "");
    }

    // Mouse: a click in the fine slider's track right of its thumb is a page step of 10 Hz, a
    // click on its right arrow one of 1 Hz. The fine slider stands at 240, 1560 twips, 5175 wide
    // and 255 high: 16, 104 pixels, 345 x 17.
    const struct {
        int x;
        double kilohertz;
    } clicks[] = {{250, 110.010}, {16 + 345 - 6, 110.011}};
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.x);
        ASSERT_TRUE(Click(window, click.x, 104 + 8));
        sent += kChangeWords;
        ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= sent; })) << ports_.Read(1).words.size();
        EXPECT_EQ(ChangeFaultOnChip(Slice(ports_.Read(1).words, sent - kChangeWords, kChangeWords), click.kilohertz), "");
    }

    // Dragging the medium slider's thumb from its middle (100 of 200) to near its right end sends
    // one frequency, at the release, and nothing while it moves.
    const int y = 72 + 8;
    ASSERT_TRUE(Xdotool("mousemove --window " + window + " 188 " + std::to_string(y) + " mousedown 1"));
    for (int x = 200; x <= 340; x += 20) {
        ASSERT_TRUE(Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                            " sleep 0.05"));
    }
    usleep(300 * 1000);
    EXPECT_EQ(ports_.Read(1).words.size(), sent) << "words sent while the thumb was dragged";
    ASSERT_TRUE(Xdotool("mouseup 1"));
    sent += kChangeWords;
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= sent; }));
    usleep(300 * 1000);
    const std::vector<std::uint16_t> dragged = ports_.Read(1).words;
    EXPECT_EQ(dragged.size(), sent) << "more than one frequency for one drag";
    // 10 coarse + the medium slider's place + 11 Hz: somewhere near the medium slider's end.
    bool near_the_end = false;
    for (int medium = 170; medium <= 200; ++medium) {
        near_the_end |= ChangeFaultOnChip(Slice(dragged, sent - kChangeWords, kChangeWords), 10 + medium + 0.011).empty();
    }
    EXPECT_TRUE(near_the_end) << "the drag did not end near the right end";

    // A typed preset: the coarse slider takes the focus again with a click on its right arrow
    // (10 kHz more); two Tabs reach Text1, which takes what is typed; Enter there does nothing;
    // Shift+Tab goes back to its button, and Enter presses it.
    ASSERT_TRUE(Click(window, 16 + 345 - 6, 40 + 8));
    sent += kChangeWords;
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= sent; }));
    ASSERT_TRUE(Keys(window, "Tab Tab"));
    ASSERT_TRUE(Xdotool("type --delay 40 12.5kHz"));
    ASSERT_TRUE(Keys(window, "Return shift+Tab Return"));
    sent += kChangeWords;
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= sent; })) << ports_.Read(1).words.size();
    usleep(300 * 1000);
    EXPECT_EQ(ports_.Read(1).words.size(), sent);
    EXPECT_EQ(ChangeFaultOnChip(Slice(ports_.Read(1).words, sent - kChangeWords, kChangeWords), 12.5), "");

    // Six Tabs on from "Freq 1" reach COM3, and Space presses it: COM1 is closed, COM3 opened
    // and programmed with the frequency of the preset.
    ASSERT_TRUE(Keys(window, "Tab Tab Tab Tab Tab Tab space"));
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(3).words.size() >= kStartUpWords; })) << program->Errors();
    EXPECT_TRUE(ports_.Read(1).closed);
    EXPECT_EQ(StartUpFaultOnChip(ports_.Read(3).words, 12.5), "");

    // COM2 cannot be opened: the message box "DDS" over the window, answered with Enter, and its
    // text on standard error with the reason.
    ASSERT_TRUE(Keys(window, "shift+Tab space"));
    const std::string message = AwaitWindow("DDS");
    ASSERT_FALSE(message.empty()) << "no message box\n" << program->Errors();
    EXPECT_TRUE(ports_.Read(3).closed);
    EXPECT_NE(program->Errors().find("DDS: COM Interface Error: Z:/nonexistent-dds-folder/port.txt: "), std::string::npos)
        << program->Errors();
    ASSERT_TRUE(Keys(message, "Return"));
    EXPECT_TRUE(WaitFor([&] { return VisibleWindow("DDS").empty(); })) << "the message stayed";

    ExpectClosesAndEnds(*program, window);
}

// A port that cannot be opened at start-up is told before the window is shown; the window comes
// once the message is answered.
TEST_F(Win32Window, StartUpMessageComesBeforeTheWindow) {
    auto program = Start({{"TIRVO_COM1", kUnopenable}});
    const std::string message = AwaitWindow("DDS");
    ASSERT_FALSE(message.empty()) << "no message box\n" << program->Errors();
    EXPECT_EQ(VisibleWindow(kTitle), "") << "the window came before its message";
    ASSERT_TRUE(Keys(message, "Return"));
    const std::string window = AwaitWindow(kTitle);
    ASSERT_FALSE(window.empty()) << "the window did not open\n" << program->Errors();
    ExpectClosesAndEnds(*program, window);
}

// Started as Explorer, the Start menu and the installer's finish page start it, through the
// shell (start), with no console and no standard handles: a virtual synthesizer without a file
// logs nowhere, and the window opens without a message and closes as ever.
TEST_F(Win32Window, WithoutAConsoleSimWithoutAFileOpensWithoutAMessage) {
    ChildProcess shell("/usr/bin/env", std::vector<std::string>{"wine", "start", "/unix", kProgram},
                       ChildProcess::Options{{{"TIRVO_COM1", "sim"}}, false});
    const int started = shell.Wait();
    ASSERT_TRUE(WIFEXITED(started) && WEXITSTATUS(started) == 0) << started << "\n" << shell.Errors();
    const std::string window = AwaitWindow(kTitle);
    ASSERT_FALSE(window.empty()) << "the window did not open; a message box: \"" << VisibleWindow("DDS") << "\"";
    EXPECT_EQ(VisibleWindow("DDS"), "") << "a message box came";
    ASSERT_TRUE(Keys(window, "alt+F4"));
    EXPECT_TRUE(WaitFor([&] { return VisibleWindow(kTitle).empty(); })) << "the window did not close";
}

// dds.exe alone in a folder, as Windows runs it from inside a zip: one box says that the library
// must be beside it, and once it is answered the program ends without a window or another box.
TEST_F(Win32Window, WithoutItsLibraryOneBoxSaysWhatToDo) {
    char folder[] = "/tmp/dds-alone.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string alone = std::string(folder) + "/dds.exe";
    ASSERT_EQ(std::system(("cp " + kProgram + " " + alone).c_str()), 0);
    ChildProcess program("/usr/bin/env", std::vector<std::string>{"wine", alone},
                         ChildProcess::Options{{{"TIRVO_COM1", ports_.Setting(1)}}, false});
    const std::string message = AwaitWindow("DDS");
    ASSERT_FALSE(message.empty()) << "no message box\n" << program.Errors();
    ASSERT_TRUE(Keys(message, "Return"));
    const int status = program.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << program.Errors();
    // Its one line on standard error, as every box has.
    const std::string errors = program.Errors();
    EXPECT_NE(errors.find("DDS: DDS cannot start: its port-line library TIRVO.dll is not beside dds.exe in "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Unpack the whole folder of the zip"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("COM Interface Error"), std::string::npos) << errors;
    EXPECT_FALSE(ports_.Read(1).opened);
    std::remove(alone.c_str());
    rmdir(folder);
}

// A clock the module cannot have: the message before any window, no port opened, and status 2
// once the message is answered.
TEST_F(Win32Window, AClockItCannotHaveIsToldAndNothingIsOpened) {
    auto program = Start({{"TIRVO_COM1", ports_.Setting(1)}, {"DDS_CLOCK", "200MHz"}});
    const std::string message = AwaitWindow("DDS");
    ASSERT_FALSE(message.empty()) << "no message box\n" << program->Errors();
    EXPECT_EQ(program->Errors().rfind("DDS: DDS_CLOCK \"200MHz\": the module's clock must be", 0), 0u) << program->Errors();
    EXPECT_EQ(VisibleWindow(kTitle), "") << "a window with a clock refused";
    ASSERT_TRUE(Keys(message, "Return"));
    const int status = program->Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << "\n" << program->Errors();
    struct stat info {};
    EXPECT_NE(stat(ports_.File(1).c_str(), &info), 0) << "a port was opened";
}

// The clock given goes to the tuning words: 100 kHz at start-up on a clock of 40 MHz.
TEST_F(Win32Window, TheClockGivenMakesTheTuningWords) {
    auto program = Start({{"TIRVO_COM1", ports_.Setting(1)}, {"DDS_CLOCK", "40MHz"}});
    const std::string window = AwaitWindow(kTitle);
    ASSERT_FALSE(window.empty()) << "the window did not open\n" << program->Errors();
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= kStartUpWords; })) << program->Errors();
    const std::vector<std::uint16_t> words = ports_.Read(1).words;
    const auto load = synth::FrequencyLoadWords(synth::SplitTuningWord(synth::TuningWord(100, 40000)));
    ASSERT_EQ(words.size(), kStartUpWords);
    for (std::size_t k = 0; k < load.size(); ++k) EXPECT_EQ(words[1 + k], static_cast<std::uint16_t>(load[k])) << k;
    ExpectClosesAndEnds(*program, window);
}

// At 120 dots per inch (the display scaled to 125 %) the window lays itself out in proportion:
// 6525 x 3735 twips are 544 x 311 pixels.
TEST_F(Win32Window, ScalesWithTheDisplay) {
    const testsupport::Finished scaled = testsupport::RunProgram(
        "/usr/bin/env",
        {"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", "120", "/f"},
        {});
    ASSERT_TRUE(WIFEXITED(scaled.status) && WEXITSTATUS(scaled.status) == 0) << scaled.errors;
    auto program = Start({{"TIRVO_COM1", ports_.Setting(1)}});
    const std::string window = AwaitWindow(kTitle);
    ASSERT_FALSE(window.empty()) << "the window did not open\n" << program->Errors();
    EXPECT_NE(Output("xdotool getwindowgeometry " + window).find("Geometry: 544x311"), std::string::npos)
        << Output("xdotool getwindowgeometry " + window);
    ExpectClosesAndEnds(*program, window);
}

// The end of the session (logging off, shutting down) closes the port, as closing the window does.
TEST_F(Win32Window, EndOfSessionClosesThePort) {
    auto program = Start({{"TIRVO_COM1", ports_.Setting(1)}});
    const std::string window = AwaitWindow(kTitle);
    ASSERT_FALSE(window.empty()) << "the window did not open\n" << program->Errors();
    ASSERT_TRUE(WaitFor([&] { return ports_.Read(1).words.size() >= kStartUpWords; })) << program->Errors();
    EXPECT_FALSE(ports_.Read(1).closed);
    const testsupport::Finished ended = testsupport::RunProgram("/usr/bin/env", {"wine", "wineboot", "--end-session"}, {});
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.errors;
    EXPECT_TRUE(WaitFor([&] { return ports_.Read(1).closed; })) << "the port was not closed";
    program->Wait();
}

// --help and --version answer on standard output and end, without a window or a port.
TEST_F(Win32Window, HelpAndVersionAnswerWithoutAWindow) {
    const testsupport::Finished version = testsupport::RunProgram("/usr/bin/env", {"wine", kProgram, "--version"}, {});
    EXPECT_TRUE(WIFEXITED(version.status) && WEXITSTATUS(version.status) == 0) << version.status;
    EXPECT_EQ(version.output, std::string("dds ") + DDS_VERSION + "\r\n");
    const testsupport::Finished help = testsupport::RunProgram("/usr/bin/env", {"wine", kProgram, "--help"}, {});
    EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0) << help.status;
    EXPECT_EQ(help.output.rfind("usage: dds [-h|--help] [--version]\r\n", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("DDS_CLOCK"), std::string::npos) << help.output;
    // Refused as the Qt window refuses it, before a window or a port.
    const testsupport::Finished refused = testsupport::RunProgram("/usr/bin/env", {"wine", kProgram, "--port"}, {});
    EXPECT_TRUE(WIFEXITED(refused.status) && WEXITSTATUS(refused.status) == 2) << refused.status;
    EXPECT_NE(refused.errors.find("dds: unknown argument \"--port\"\r\nusage: dds [-h|--help] [--version]\r\n"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(refused.output, "");
}

}  // namespace
