// ddsctl selftest as a user runs it, on a pseudo-terminal with a loopback plug played at its
// ioctls (testbed/loopback_plug.h), faults and all; on a virtual port, whose inputs follow
// nothing; and on a port-line library older than the readings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/child_process.h"
#include "tests/support/program_process.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temporary_folder.h"

namespace {

using Environment = std::map<std::string, std::string>;

int ExitStatus(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool HasLineStarting(const std::vector<std::string> &lines, const std::string &start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return line.rfind(start, 0) == 0; });
}

// The plug preloaded, ahead of a sanitizer's runtime where the program has one (it then tells of
// no order of loading).
Environment WithPlug(const std::string &plug) {
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    Environment environment{{"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0"}};
    if (plug.empty()) {
        environment["LD_PRELOAD"] = PTY_MODEM_LINES_LIBRARY;  // modem lines, no plug
    } else {
        environment["LD_PRELOAD"] = LOOPBACK_PLUG_LIBRARY;
        environment["DDS_LOOPBACK_PLUG"] = plug;
    }
    return environment;
}

const char kFirstLine[] = "Take the module off %s first: it would take these line changes as words. Checking the "
                          "lines through a loopback plug...";

std::string FirstLine(const std::string &port) {
    char text[512];
    std::snprintf(text, sizeof text, kFirstLine, port.c_str());
    return text;
}

struct PlugCase {
    const char *name;
    const char *plug;         // "" for none: a pseudo-terminal's modem lines alone
    const char *port_suffix;  // after the device's path
    int status;
    std::vector<std::string> starts;  // lines that begin so ("%s": the port as given)
    std::string last;
};

void PrintTo(const PlugCase &c, std::ostream *os) { *os << c.name; }

std::string Filled(const std::string &pattern, const std::string &port) {
    std::string text = pattern;
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, port);
    return text;
}

class OnAPlug : public testing::TestWithParam<PlugCase> {};

TEST_P(OnAPlug, FindsWhatThePlugDoes) {
    const PlugCase &c = GetParam();
    const testsupport::PseudoTerminal terminal;
    const std::string port = terminal.device() + c.port_suffix;
    const testsupport::Finished run = testsupport::RunProgram(DDSCTL_PROGRAM, {"-p", port, "selftest"}, WithPlug(c.plug));
    const std::vector<std::string> lines = Lines(run.output);
    EXPECT_EQ(ExitStatus(run.status), c.status) << run.output << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), FirstLine(port));
    for (const std::string &start : c.starts) EXPECT_TRUE(HasLineStarting(lines, Filled(start, port))) << start << "\n" << run.output;
    EXPECT_EQ(lines.back(), Filled(c.last, port)) << run.output;
}

const std::vector<std::string> kEveryLineFollows = {
    "DTR \u2192 DSR: follows, ", "DTR \u2192 DCD: follows, ", "RTS \u2192 CTS: follows, ",
    "DTR and RTS together \u2192 CTS: follows, ", "RTS with DTR on \u2192 CTS: follows, ",
    "TXD (a break) \u2192 RXD: follows, ", "On %s a frequency load (5 words: 204 line changes"};

INSTANTIATE_TEST_SUITE_P(
    Plugs, OnAPlug,
    testing::Values(
        PlugCase{"EveryLineWired", "wired", "", 0, kEveryLineFollows, "every line follows"},
        PlugCase{"CtsNotWired", "no-cts", "", 1, {"RTS \u2192 CTS: does not follow (CTS stays off)", "DTR \u2192 DSR: follows, "},
                 "does not follow: RTS \u2192 CTS, DTR and RTS together \u2192 CTS, RTS with DTR on \u2192 CTS"},
        PlugCase{"RtsAloneDropped", "rts-alone-dropped", "", 1,
                 {"RTS with DTR on \u2192 CTS: does not follow (CTS stays off)",
                  "with lines=both: RTS with DTR on \u2192 CTS: follows, ",
                  "A change of RTS alone does not come back with lines=each, but does with lines=both: give the port "
                  "as %s,lines=both"},
                 "does not follow: RTS \u2192 CTS, DTR and RTS together \u2192 CTS, RTS with DTR on \u2192 CTS"},
        PlugCase{"RtsAloneDroppedWithBothLinesInOneRequest", "rts-alone-dropped", ",lines=both", 0,
                 {"with lines=each: RTS with DTR on \u2192 CTS: does not follow (CTS stays off)", "RTS \u2192 CTS: follows, "},
                 "every line follows"},
        PlugCase{"InputsAlwaysOn", "inputs-on", "", 1, {},
                 "the inputs are on whatever the outputs do: %s has no loopback plug (pins 2\u20133, 7\u20138, "
                 "4\u20136\u20131), or its inputs are held on"},
        PlugCase{"NoPlug", "", "", 1, {},
                 "nothing comes back: is a loopback plug on %s? (pins 2\u20133, 7\u20138, 4\u20136\u20131)"}),
    [](const testing::TestParamInfo<PlugCase> &info) { return std::string(info.param.name); });

// --report adds a block to paste: the device, the version and the figures told above it.
TEST(SelftestProgram, ReportAddsTheDeviceAndTheFigures) {
    const testsupport::PseudoTerminal terminal;
    const testsupport::Finished run =
        testsupport::RunProgram(DDSCTL_PROGRAM, {"-p", terminal.device(), "selftest", "--report"}, WithPlug("wired"));
    EXPECT_EQ(ExitStatus(run.status), 0) << run.output << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    const auto block = std::find(lines.begin(), lines.end(), "report of " + terminal.device() + ":");
    ASSERT_NE(block, lines.end()) << run.output;
    ASSERT_GE(lines.end() - block, 3);
    EXPECT_EQ(block[1], "  device: " + terminal.device());
    EXPECT_EQ(block[2], "  ddsctl: " DDS_VERSION);
    // The figures again, each line as told above the block.
    const std::vector<std::string> told(lines.begin() + 1, block);
    const std::vector<std::string> reported(block + 3, lines.end());
    ASSERT_EQ(reported.size(), told.size());
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(reported[i], "  " + told[i]);
}

// "RTS → CTS: follows, 20.1 ms a change (20.0 to 22.3)": the median, least and most.
std::vector<double> Costs(const std::string &line) {
    std::vector<double> costs;
    const std::size_t from = line.find("follows, ");
    if (from == std::string::npos) return costs;
    for (std::size_t at = from + 9; at < line.size();) {
        double value = 0;
        const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), value);
        if (error == std::errc()) {
            costs.push_back(value);
            at = static_cast<std::size_t>(end - line.data());
        } else {
            ++at;
        }
    }
    return costs;
}

// A line slowed to 20 ms a change follows, and is measured at no less than that: the plug holds
// each change back so long.
TEST(SelftestProgram, MeasuresASlowLineAtItsCost) {
    const testsupport::PseudoTerminal terminal;
    const testsupport::Finished run =
        testsupport::RunProgram(DDSCTL_PROGRAM, {"-p", terminal.device(), "selftest"}, WithPlug("slow=20"));
    const std::vector<std::string> lines = Lines(run.output);
    EXPECT_EQ(ExitStatus(run.status), 0) << run.output << run.errors;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "every line follows");
    for (const std::string &start : kEveryLineFollows) EXPECT_TRUE(HasLineStarting(lines, Filled(start, terminal.device())));
    for (const std::string &line : lines) {
        if (line.find(": follows, ") == std::string::npos || line.rfind("with ", 0) == 0) continue;
        const std::vector<double> costs = Costs(line);
        ASSERT_GE(costs.size(), 3u) << line;
        EXPECT_GE(costs[1], 20.0) << line;  // the least
        EXPECT_GE(costs[0], costs[1]) << line;
        EXPECT_GE(costs[2], costs[0]) << line;
    }
}

struct UncheckableCase {
    const char *name;
    Environment environment;
    std::string told;
};

void PrintTo(const UncheckableCase &c, std::ostream *os) { *os << c.name; }

class Uncheckable : public testing::TestWithParam<UncheckableCase> {};

// A port that cannot read its inputs says why, and changes no line: a virtual synthesizer's log
// shows no frame at all.
TEST_P(Uncheckable, SaysWhyAndChangesNoLine) {
    const UncheckableCase &c = GetParam();
    const testsupport::TemporaryFolder folder;
    const std::string log = folder.File("sim.log");
    Environment environment = c.environment;
    environment["TIRVO_COM1"] = "sim:" + log;
    const testsupport::Finished run = testsupport::RunProgram(DDSCTL_PROGRAM, {"selftest"}, environment);
    EXPECT_EQ(ExitStatus(run.status), 1) << run.output << run.errors;
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{FirstLine("COM1"), "COM1 cannot be checked: " + c.told}));
    if (c.environment.empty()) {
        for (const std::string &line : testsupport::ReadLines(log)) EXPECT_EQ(line.find("frame"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, Uncheckable,
    testing::Values(UncheckableCase{"VirtualPort", {}, "a virtual port's input lines follow nothing, and no break comes in on it"},
                    UncheckableCase{"LibraryOlderThanTheReadings",
                                    {{"LD_LIBRARY_PATH", RECORDING_DIR}, {"TIRVO_RECORD", "/dev/null"}},
                                    "the port-line library is too old: it cannot read the input lines (it has no DSR)"}),
    [](const testing::TestParamInfo<UncheckableCase> &info) { return std::string(info.param.name); });

// The port is opened as every command opens it: a port that cannot be opened is refused with the
// same words and status as for set.
TEST(SelftestProgram, IsRefusedAPortAsSetIs) {
    const testsupport::TemporaryFolder folder;
    const std::string missing = folder.File("no-such-port");
    const testsupport::Finished set = testsupport::RunProgram(DDSCTL_PROGRAM, {"-p", missing, "set", "100"}, {});
    const testsupport::Finished check = testsupport::RunProgram(DDSCTL_PROGRAM, {"-p", missing, "selftest"}, {});
    EXPECT_EQ(ExitStatus(check.status), ExitStatus(set.status));
    EXPECT_EQ(ExitStatus(check.status), 1);
    EXPECT_EQ(check.errors, set.errors);
    EXPECT_EQ(Lines(check.output), std::vector<std::string>{FirstLine(missing)});
}

// A termination signal ends the check within the change in hand: after it, no more than that
// change and the lines set off reach the port, not the hundreds still to come.
TEST(SelftestProgram, ASignalEndsItWithinOneChange) {
    const testsupport::PseudoTerminal terminal;
    const testsupport::TemporaryFolder folder;
    const std::string log = folder.File("settings.log");
    Environment environment = WithPlug("slow=20");
    environment["DDS_LOOPBACK_LOG"] = log;
    testsupport::ChildProcess program(DDSCTL_PROGRAM, {"-p", terminal.device(), "selftest"}, {environment});
    ASSERT_TRUE(testsupport::WaitFor([&] { return testsupport::ReadLines(log).size() > 20; }));
    std::ofstream(log, std::ios::app) << "signal\n";
    program.Signal(SIGINT);
    const int status = program.Wait();
    EXPECT_EQ(ExitStatus(status), 130) << program.Output() << program.Errors();
    const std::vector<std::string> settings = testsupport::ReadLines(log);
    const auto signal = std::find(settings.begin(), settings.end(), "signal");
    ASSERT_NE(signal, settings.end());
    EXPECT_LE(settings.end() - signal - 1, 5);  // two of a change, three to set each line off
}

}  // namespace
