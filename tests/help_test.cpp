// dds --help and --version, and the same of ddsctl: printed before any window or port is opened;
// and any other argument of dds refused just as early; and what the help and the manual pages
// tell of the settings and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/command_output.h"

namespace {

struct Asked {
    std::string program;
    std::string argument;
    std::string starts;  // what the output starts with
};

void PrintTo(const Asked &c, std::ostream *out) { *out << c.program << " " << c.argument; }

const Asked kAsked[] = {
    {DDS_PROGRAM, "--help", "usage: dds "},
    {DDS_PROGRAM, "-h", "usage: dds "},
    {DDS_PROGRAM, "--version", "dds " DDS_VERSION "\n"},
    {DDSCTL_PROGRAM, "--help", "usage: ddsctl "},
    {DDSCTL_PROGRAM, "-h", "usage: ddsctl "},
    {DDSCTL_PROGRAM, "--version", "ddsctl " DDS_VERSION "\n"},
    {DDSCTL_PROGRAM, "-V", "ddsctl " DDS_VERSION "\n"},
};

class HelpAndVersion : public testing::TestWithParam<Asked> {};

TEST_P(HelpAndVersion, ArePrintedWithoutAWindowOrAPort) {
    const testsupport::RecordingFile recording;
    // A window could not be made on this platform: the program would fail if it tried.
    const testsupport::Finished finished = testsupport::RunProgram(
        GetParam().program, {GetParam().argument},
        {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD", recording.path()}, {"QT_QPA_PLATFORM", "no-such-platform"}});
    ASSERT_TRUE(WIFEXITED(finished.status)) << finished.status;
    EXPECT_EQ(WEXITSTATUS(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.output.rfind(GetParam().starts, 0), 0u) << finished.output;
    EXPECT_EQ(finished.errors, "");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpAndVersion, testing::ValuesIn(kAsked), [](const auto &info) {
    return testsupport::NumberedName(info.index, std::filesystem::path(info.param.program).filename().string() + info.param.argument);
});

// Where the window cannot be opened, dds says why in one line and ends with status 1, before it
// opens a port: no display named at all, a display that is not there, a platform Qt does not have.
struct WithoutWindow {
    const char *name;
    const char *display;
    const char *platform;
    std::string told;
};

void PrintTo(const WithoutWindow &c, std::ostream *out) { *out << c.name; }

const WithoutWindow kWithoutWindow[] = {
    {"NoDisplayNamed", "", "",
     "dds: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set): start it on the "
     "desktop, or use ddsctl in a terminal\n"},
    // No X server takes a display number this high: the servers of the tests take the lowest free.
    {"ADisplayThatIsNotThere", ":65001", "", "dds: the window cannot be opened: could not connect to display :65001\n"},
    {"APlatformQtDoesNotHave", "", "no-such-platform",
     "dds: the window cannot be opened: Could not find the Qt platform plugin \"no-such-platform\" in \"\" "
     "(Available platform plugins are: "},
};

class NoWindow : public testing::TestWithParam<WithoutWindow> {};

TEST_P(NoWindow, IsToldInOneLineWithStatus1AndNoPortOpened) {
    const WithoutWindow &c = GetParam();
    const testsupport::RecordingFile recording;
    const testsupport::Finished finished = testsupport::RunProgram(
        DDS_PROGRAM, {},
        {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD", recording.path()}, {"DISPLAY", c.display},
         {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", c.platform}});
    ASSERT_TRUE(WIFEXITED(finished.status)) << finished.status;
    EXPECT_EQ(WEXITSTATUS(finished.status), 1) << finished.errors;
    EXPECT_EQ(finished.errors.rfind(c.told, 0), 0u) << finished.errors;
    EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Display, NoWindow, testing::ValuesIn(kWithoutWindow),
                         [](const auto &info) { return std::string(info.param.name); });

// Whatever else dds is given, Qt's own options too, it refuses with the usage and exit status 2,
// before it opens a window (which this platform could not make) or a port.
struct Refused {
    std::vector<std::string> arguments;
    std::string named;  // the argument the refusal names
};

void PrintTo(const Refused &c, std::ostream *out) {
    for (const std::string &argument : c.arguments) *out << "\"" << argument << "\" ";
}

const Refused kRefused[] = {
    {{"foo"}, "foo"},
    {{"--port", "COM2"}, "--port"},
    {{"-platform", "offscreen"}, "-platform"},
    {{"--help", "COM2"}, "COM2"},
    {{"--version", "-x"}, "-x"},
    {{"--versions"}, "--versions"},
    {{"--"}, "--"},
    {{""}, ""},
};

class UnknownArgument : public testing::TestWithParam<Refused> {};

TEST_P(UnknownArgument, IsRefusedWithTheUsageBeforeAWindowOrAPort) {
    const testsupport::RecordingFile recording;
    const testsupport::Finished finished = testsupport::RunProgram(
        DDS_PROGRAM, GetParam().arguments,
        {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD", recording.path()}, {"QT_QPA_PLATFORM", "no-such-platform"}});
    ASSERT_TRUE(WIFEXITED(finished.status)) << finished.status;
    EXPECT_EQ(WEXITSTATUS(finished.status), 2) << finished.errors;
    EXPECT_EQ(finished.errors, "dds: unknown argument \"" + GetParam().named + "\"\nusage: dds [-h|--help] [--version]\n");
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(recording.Calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Dds, UnknownArgument, testing::ValuesIn(kRefused), [](const auto &info) {
    return testsupport::NumberedName(info.index, info.param.named);
});
// Every setting the programs read and every status they end with, in each text that lists them.
struct Listing {
    std::string name;
    std::string command;  // prints the text
    std::vector<std::string> told;
};

void PrintTo(const Listing &c, std::ostream *out) { *out << c.name; }

const std::vector<std::string> kPortSettings = {"TIRVO_COM1", "TIRVO_COM4",    "/dev/ttyUSB0",  "vcd:FILE",
                                                "sim",        "sim:FILE",      "sim@TIME",      "sim@TIME:FILE",
                                                "vcd@TIME:FILE", "LD_LIBRARY_PATH"};

std::vector<std::string> With(std::vector<std::string> texts, const std::vector<std::string> &more) {
    texts.insert(texts.end(), more.begin(), more.end());
    return texts;
}

// A manual page as plain text, without bold, underlining or hyphens at the ends of lines.
std::string Rendered(const std::string &page) {
    return "groff -man -Tutf8 -P-cbou -rLL=200n -rHY=0 " + testsupport::ShellQuoted(DDS_SOURCE_DIR "/packaging/man/" + page);
}


const Listing kListings[] = {
    {"ddsctl_help", testsupport::ShellQuoted(DDSCTL_PROGRAM) + " --help",
     With(kPortSettings, {"0 done", "1 the port cannot be opened", "2 a usage error", "129, 130 and 143", "SIGHUP",
                          "SIGINT", "SIGTERM", "COM1 (default) to COM4", "s, ms or us"})},
    {"ddsctl_1", Rendered("ddsctl.1"),
     With(kPortSettings, {"-p, --port PORT", "EXIT STATUS", "130, 143, 129", "SIGHUP", "s, ms or us"})},
    {"dds_1", Rendered("dds.1"), With(kPortSettings, {"EXIT STATUS", "cannot be reached", "SIGHUP", "QT_QPA_PLATFORM"})},
};

class SettingsAndStatuses : public testing::TestWithParam<Listing> {};

TEST_P(SettingsAndStatuses, AreAllTold) {
    const testsupport::CommandOutput text = testsupport::RunCommand(GetParam().command);
    ASSERT_EQ(text.status, 0) << text.output;
    for (const std::string &told : GetParam().told) EXPECT_NE(text.output.find(told), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsAndStatuses, testing::ValuesIn(kListings),
                         [](const auto &info) { return info.param.name; });

}  // namespace
