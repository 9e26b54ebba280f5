// ddsctl.exe, the Windows program, under Wine (scripts/with-wine gives it a prefix of its own):
// the same commands and answers as the Linux program, on the virtual synthesizer, whose log tells
// each word the chip took. The Linux program's table of cases (ddsctl_cases.h) is gone through
// here once more.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/ddsctl_cases.h"
#include "tests/support/program_process.h"
#include "tests/support/temporary_folder.h"
#include "synth/tuning_word.h"

namespace {

using namespace ddsctlcases;
using testsupport::ChildProcess;
using testsupport::RunProgram;
using testsupport::WaitFor;
using Environment = std::map<std::string, std::string>;

const std::string kProgram = std::string(WINDOWS_BUILD_DIR) + "/ddsctl.exe";

// with-wine's `wine`, by its full path.
std::string Wine() {
    const char *wine = std::getenv("WINE");
    return wine != nullptr ? wine : "";
}

// A file of this machine as the Windows program names it: drive Z: is the root folder.
std::string WindowsPath(const std::string &path) { return "Z:" + path; }

// A Windows console program ends its lines with CR LF.
std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

int ExitStatus(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::string Joined(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// A case named by the command line it gives, as much of it as keeps the test's whole name short.
template <typename Case>
std::string ArgumentsName(const testing::TestParamInfo<Case> &info) {
    return testsupport::NumberedName(info.index, Joined(info.param.arguments), 35);
}

std::vector<std::string> WithProgram(const std::vector<std::string> &arguments) {
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

testsupport::Finished RunDdsctl(const std::vector<std::string> &arguments, const Environment &environment,
                                const std::string &input = {}) {
    testsupport::Finished finished = RunProgram(Wine(), WithProgram(arguments), environment, input);
    finished.output = WithoutCarriageReturns(finished.output);
    finished.errors = WithoutCarriageReturns(finished.errors);
    return finished;
}

// Every port the given kind of virtual port, writing to `file`.
Environment EveryPort(const std::string &kind, const std::string &file) {
    Environment environment;
    for (const char *port : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4"}) {
        environment[port] = kind + ":" + WindowsPath(file);
    }
    return environment;
}

class DdsctlExe : public ::testing::Test {
protected:
    void SetUp() override {
        if (Wine().empty()) GTEST_SKIP() << "not under scripts/with-wine, which ctest runs it under: WINE is not set";
    }

    testsupport::TemporaryFolder folder;
    const std::string log = folder.File("chip.log");
};

// --- set -------------------------------------------------------------------------------------

class DdsctlExeSet : public DdsctlExe, public ::testing::WithParamInterface<SetCase> {};

TEST_P(DdsctlExeSet, ProgramsTheFrequencyAndTellsWhatTheChipMakes) {
    const SetCase &c = GetParam();
    const testsupport::Finished finished = RunDdsctl(c.arguments, EveryPort("sim", log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.output, c.told + "\n");
    EXPECT_EQ(finished.errors, "");

    const ChipLog chip(log);
    const std::string port = c.told.substr(0, 4);
    ASSERT_FALSE(chip.lines.empty());
    EXPECT_EQ(chip.lines.front(), port + " opened: virtual synthesizer, master clock 50000 kHz");
    EXPECT_EQ(chip.Words(), WordsProgramming({c.kilohertz}, c.clock_khz));
    // What ddsctl says the chip makes is what the chip says, on the nominal clock the model has.
    if (c.clock_khz == 50000) {
        EXPECT_NE(c.told.find("makes " + chip.LastMade()), std::string::npos) << chip.LastMade();
    }
    EXPECT_EQ(testsupport::Last(chip.lines), port + " closed");
}

INSTANTIATE_TEST_SUITE_P(Units, DdsctlExeSet, ::testing::ValuesIn(kSetCases), ArgumentsName<SetCase>);

// A virtual port with a cost for each line change, "sim@COST:FILE", as on Linux: each of the 357
// line changes of a start-up takes at least that long.
// The help gives Windows' forms: its ports' names, set and setx, Ctrl-C, Ctrl-Break and the
// console's closing; none of Linux's devices, library path, signals or manual page.
// What Windows has not, FTDI bit-bang and the DNS-SD announcement, is left out; every line fits
// a console of 80 columns; /? is answered with the same help, wherever it stands.
TEST_F(DdsctlExe, HelpSpeaksOfWindowsForms) {
    const testsupport::Finished finished = RunDdsctl({"--help"}, {});
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    for (const char *told : {"COM7", "\\\\.\\COM10", "set TIRVO_COM1=COM7", "setx TIRVO_COM1 COM7", "Ctrl-C",
                             "Ctrl-Break", "closing the console window", "TIRVO.dll", "README.txt", "DDS_CLOCK",
                             "setx command"}) {
        EXPECT_NE(finished.output.find(told), std::string::npos) << told;
    }
    for (const char *not_windows : {"/dev/tty", "LD_LIBRARY_PATH", "libTIRVO.so", "ddsctl(1)", "SIGHUP", "SIGTERM",
                                    "ftdi", "FTDI", "--no-announce", "Avahi", "DNS-SD"}) {
        EXPECT_EQ(finished.output.find(not_windows), std::string::npos) << not_windows;
    }
    for (const std::string &line : Lines(finished.output)) EXPECT_LE(line.size(), 79u) << line;
    for (const std::vector<std::string> &asked : {std::vector<std::string>{"/?"}, {"set", "/?"}, {"-p", "COM2", "/?"}}) {
        const testsupport::Finished slash = RunDdsctl(asked, {});
        EXPECT_EQ(ExitStatus(slash.status), 0) << Joined(asked) << ": " << slash.errors;
        EXPECT_EQ(slash.output, finished.output) << Joined(asked);
    }
}

TEST_F(DdsctlExe, AVirtualPortWithALineCostTakesItForEachChange) {
    const auto start = std::chrono::steady_clock::now();
    const testsupport::Finished finished = RunDdsctl({"set", "100"}, {{"TIRVO_COM1", "sim@1ms:" + WindowsPath(log)}});
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(357));
    EXPECT_EQ(ChipLog(log).Words(), WordsProgramming({100}));
}

// --- Refusals: status 2, and no port is opened: the recording of every port stays unmade. -----

class DdsctlExeRefuses : public DdsctlExe, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DdsctlExeRefuses, BeforeThePortIsOpenedWithStatus2) {
    const RefusedCase &c = GetParam();
    const std::string recording = folder.File("lines.vcd");
    auto environment = EveryPort("vcd", recording);
    if (c.clock_setting != nullptr) environment["DDS_CLOCK"] = c.clock_setting;
    const testsupport::Finished finished = RunDdsctl(c.arguments, environment);
    EXPECT_EQ(ExitStatus(finished.status), 2);
    EXPECT_EQ(finished.errors, "ddsctl: " + c.message + "\n" + (c.with_usage ? kWindowsUsage : ""));
    EXPECT_EQ(finished.output, "");
    struct stat info {};
    EXPECT_NE(stat(recording.c_str(), &info), 0) << "a port was opened";
}

// Every refusal of the table but those of a port beyond COM4, which Windows takes as one of its
// own (COM5), as TellsAWindowsPortThatIsMissing shows.
std::vector<RefusedCase> RefusedOnWindows() {
    std::vector<RefusedCase> cases;
    const std::regex windows_port("COM([5-9]|[1-9][0-9]+)", std::regex::icase);
    for (const RefusedCase &c : kRefusedCases) {
        const auto port = std::find(c.arguments.begin(), c.arguments.end(), "-p");
        if (port != c.arguments.end() && port + 1 != c.arguments.end() && std::regex_match(port[1], windows_port)) {
            continue;
        }
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CommandLines, DdsctlExeRefuses, ::testing::ValuesIn(RefusedOnWindows()),
                         ArgumentsName<RefusedCase>);

// --- A port that cannot be opened: the reason, and status 1. ----------------------------------

class DdsctlExePortFails : public DdsctlExe, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DdsctlExePortFails, TellsTheErrorAndItsReasonWithStatus1) {
    const std::string unwritable = WindowsPath(folder.File("no/such/folder/lines.vcd"));
    const testsupport::Finished finished = RunDdsctl(GetParam(), {{"TIRVO_COM1", "vcd:" + unwritable}}, "set 100\n");
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string reason = unwritable + ": No such file or directory";
    EXPECT_EQ(finished.errors, "ddsctl: COM1: COM Interface Error: " + reason + "\n");
    EXPECT_EQ(finished.output, "");
}

// A Windows port that Windows does not have, given to a button or named with -p.
struct MissingPortCase {
    std::vector<std::string> arguments;
    Environment environment;
    std::string told;  // the start of the message
};

class DdsctlExeMissingPort : public DdsctlExe, public ::testing::WithParamInterface<MissingPortCase> {};

TEST_P(DdsctlExeMissingPort, IsToldWithWindowsReasonAndStatus1) {
    const MissingPortCase &c = GetParam();
    const testsupport::Finished finished = RunDdsctl(c.arguments, c.environment);
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(finished.errors.rfind(c.told, 0), 0u) << finished.errors;
    EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;
    EXPECT_EQ(finished.output, "");
}

INSTANTIATE_TEST_SUITE_P(Ports, DdsctlExeMissingPort,
                         ::testing::Values(MissingPortCase{{"set", "100"}, {{"TIRVO_COM1", "COM9"}},
                                                           "ddsctl: COM1: COM Interface Error: COM9: "},
                                           MissingPortCase{{"-p", "COM9", "set", "100"}, {},
                                                           "ddsctl: COM9: COM Interface Error: COM9: "}),
                         [](const auto &info) { return testsupport::NumberedName(info.index, Joined(info.param.arguments)); });

INSTANTIATE_TEST_SUITE_P(Commands, DdsctlExePortFails,
                         ::testing::Values(std::vector<std::string>{"set", "100"},
                                           std::vector<std::string>{"sweep", "1", "2", "--step", "1"},
                                           std::vector<std::string>{"run"}),
                         [](const auto &info) { return info.param.front(); });

// --- Windows takes some names for its devices, in any folder, with any extension, in any letter
// case: a virtual port refuses them before anything is opened, as COM1.txt would be the serial
// port COM1 itself. NUL is the null device and stays allowed. --------------------------------

struct DeviceNameCase {
    std::string name;    // in the test's folder
    std::string device;  // what the refusal names; empty for a name that is a file (or NUL)
};

const DeviceNameCase kDeviceNameCases[] = {
    {"com1.txt", "COM1"},  {"COM1.log", "COM1"},   {"Com9", "COM9"},      {"com0.vcd", "COM0"},
    {"lpt1.txt", "LPT1"},  {"LPT0", "LPT0"},       {"con.log", "CON"},    {"prn", "PRN"},
    {"aux.txt", "AUX"},    {"com1 .txt", "COM1"},  {"com1.tar.gz", "COM1"}, {"conout$", "CONOUT$"},
    {"com10.txt", ""},     {"com.txt", ""},        {"acom1.txt", ""},     {"com1x.txt", ""},
    {"console.log", ""},   {"lpt.txt", ""},        {"chip.com1", ""},     {"COM1:", "COM1"},
    {"com1:.txt", "COM1"}, {"COM\xC2\xB9.txt", "COM\xC2\xB9"}, {"com1.", "COM1"},
};

class DdsctlExeDeviceName : public DdsctlExe, public ::testing::WithParamInterface<DeviceNameCase> {};

TEST_P(DdsctlExeDeviceName, IsRefusedAsAVirtualPortsFileWithTheReason) {
    const DeviceNameCase &c = GetParam();
    const std::string file = WindowsPath(folder.File(c.name));
    const testsupport::Finished finished = RunDdsctl({"set", "100"}, {{"TIRVO_COM1", "sim:" + file}});
    if (c.device.empty()) {
        EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
        EXPECT_EQ(ChipLog(folder.File(c.name)).Words(), WordsProgramming({100}));
        return;
    }
    EXPECT_EQ(ExitStatus(finished.status), 1);
    const std::string reason = file + ": the Windows device " + c.device + ", not a file; a virtual port writes to a file or NUL";
    EXPECT_EQ(finished.errors, "ddsctl: COM1: COM Interface Error: " + reason + "\n");
    struct stat status {};
    EXPECT_NE(stat(folder.File(c.name).c_str(), &status), 0) << "made " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Names, DdsctlExeDeviceName, ::testing::ValuesIn(kDeviceNameCases),
                         [](const testing::TestParamInfo<DeviceNameCase> &info) {
                             return testsupport::NumberedName(info.index, info.param.name);
                         });

// The device namespace, with either slash, reaches a port whatever the folder: refused as it stands.
TEST_F(DdsctlExe, RefusesAVirtualPortsFileInTheDeviceNamespace) {
    for (const std::string path : {"\\\\.\\COM1", "//./COM1", "\\\\?\\GLOBALROOT\\Device\\Serial0", "\\??\\COM1"}) {
        const testsupport::Finished finished = RunDdsctl({"set", "100"}, {{"TIRVO_COM1", "sim:" + path}});
        EXPECT_EQ(ExitStatus(finished.status), 1) << path;
        EXPECT_EQ(finished.errors, "ddsctl: COM1: COM Interface Error: " + path + ": the Windows device " + path +
                                       ", not a file; a virtual port writes to a file or NUL\n");
    }
}

// The null device takes the chip's log and tells nothing.
TEST_F(DdsctlExe, WritesAVirtualPortsLogToNul) {
    for (const char *nul : {"NUL", "nul.txt"}) {
        const testsupport::Finished finished = RunDdsctl({"set", "100"}, {{"TIRVO_COM1", std::string("sim:") + nul}});
        EXPECT_EQ(ExitStatus(finished.status), 0) << nul << ": " << finished.errors;
        EXPECT_EQ(finished.errors, "") << nul;
    }
}

// --- text beyond ASCII: the command line, the environment and list files --------------------

// A folder of the test's own whose name is not ASCII, as the Windows program names it.
class DdsctlExeText : public DdsctlExe {
protected:
    void SetUp() override {
        DdsctlExe::SetUp();
        ASSERT_EQ(mkdir(greek.c_str(), 0755), 0);
    }
    void Write(const std::string &path, const std::string &bytes) const {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    bool Exists(const std::string &path) const {
        struct stat info {};
        return stat(path.c_str(), &info) == 0;
    }

    const std::string greek = folder.File("\xCE\x94\xCE\xB5\xCE\xBB\xCF\x84\xCE\xB1");  // Δελτα
};

// A file's name from -p and from TIRVO_COMn reaches the port as it was given, and the messages
// that quote it are UTF-8 throughout.
TEST_F(DdsctlExeText, AFilesNameBeyondAsciiFromTheCommandLineAndTheEnvironment) {
    const std::string from_option = greek + "/\xCE\x94.vcd", from_setting = greek + "/\xCE\xA3.log";
    const testsupport::Finished by_option = RunDdsctl({"-p", "vcd:" + WindowsPath(from_option), "set", "100"}, {});
    EXPECT_EQ(ExitStatus(by_option.status), 0) << by_option.errors;
    EXPECT_TRUE(Exists(from_option)) << by_option.output << by_option.errors;
    EXPECT_EQ(by_option.output.rfind("vcd:" + WindowsPath(from_option) + ": 100 kHz", 0), 0u) << by_option.output;

    const testsupport::Finished by_setting = RunDdsctl({"set", "100"}, {{"TIRVO_COM1", "sim:" + WindowsPath(from_setting)}});
    EXPECT_EQ(ExitStatus(by_setting.status), 0) << by_setting.errors;
    EXPECT_EQ(ChipLog(from_setting).Words(), WordsProgramming({100}));

    const std::string missing = greek + "/no/\xCE\xA9.txt";
    const testsupport::Finished refused = RunDdsctl({"list", WindowsPath(missing)}, EveryPort("sim", log));
    EXPECT_EQ(ExitStatus(refused.status), 2);
    EXPECT_EQ(refused.errors.rfind("ddsctl: cannot read " + WindowsPath(missing) + ": ", 0), 0u) << refused.errors;
}

// List files as Windows tools write them: with a UTF-8 mark, in UTF-16 with its mark as
// PowerShell 5.1's `>` writes, CR LF, a final Ctrl-Z; the file's own name beyond ASCII.
struct ListText {
    const char *name;
    std::string bytes;
};

// The text in UTF-16 with its byte order mark.
std::string Utf16(const std::u16string &text, bool little_endian) {
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

const ListText kListTexts[] = {
    {"Plain", "100\r\n200 kHz\r\n"},
    {"Utf8Mark", "\xEF\xBB\xBF" "100\r\n200 kHz\r\n"},
    {"Utf16LittleEndian", Utf16(u"100\r\n200 kHz\r\n", true)},
    {"Utf16BigEndian", Utf16(u"100\r\n200 kHz\r\n", false)},
    {"FinalControlZ", "100\r\n200 kHz\r\n\x1A"},
    {"Utf16FinalControlZ", Utf16(u"100\r\n200\r\n\x1A", true)},
};

class DdsctlExeListText : public DdsctlExeText, public ::testing::WithParamInterface<ListText> {};

TEST_P(DdsctlExeListText, IsReadAsItsTwoSteps) {
    const std::string list = greek + "/\xCE\x94list.txt";
    Write(list, GetParam().bytes);
    const testsupport::Finished finished = RunDdsctl({"list", WindowsPath(list)}, EveryPort("sim", log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.errors, "");
    EXPECT_EQ(ChipLog(log).Words(), WordsProgramming({100, 200}));
}

INSTANTIATE_TEST_SUITE_P(Files, DdsctlExeListText, ::testing::ValuesIn(kListTexts),
                         [](const auto &info) { return info.param.name; });

// --- sweep -----------------------------------------------------------------------------------

class DdsctlExeSweep : public DdsctlExe, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(DdsctlExeSweep, SendsEachStepAndTellsItOnALineOfItsOwn) {
    const SweepCase &c = GetParam();
    const testsupport::Finished finished = RunDdsctl(c.arguments, EveryPort("sim", log));
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(WithoutTimes(finished.output)), c.progress);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count(" opened: "), 1u);
    EXPECT_EQ(chip.Words(), WordsProgramming(c.frequencies));
    EXPECT_EQ(testsupport::Last(chip.lines), c.progress.front().substr(0, 4) + " closed");
}

INSTANTIATE_TEST_SUITE_P(Sweeps, DdsctlExeSweep, ::testing::ValuesIn(kSweepCases), ArgumentsName<SweepCase>);

// --- run -------------------------------------------------------------------------------------

TEST_F(DdsctlExe, RunAnswersEachLineAndGoesOnAfterABadOne) {
    const testsupport::Finished finished = RunDdsctl({"run"}, EveryPort("sim", log), kRunScript);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(finished.output), kRunAnswers);
    const ChipLog chip(log);
    EXPECT_EQ(chip.Count(" opened: "), 1u);
    EXPECT_EQ(chip.Words(), WordsProgramming(kRunFrequencies));
    EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
}

// --- output off and on, calibrate -----------------------------------------------------------

TEST_F(DdsctlExe, OutputOffAndOnEachSendOneControlWord) {
    for (const OutputCase &c : kOutputCases) {
        std::remove(log.c_str());
        const testsupport::Finished finished = RunDdsctl({"output", c.state}, EveryPort("sim", log));
        EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
        EXPECT_EQ(finished.output, c.told + "\n");
        const ChipLog chip(log);
        EXPECT_EQ(chip.Words(), std::vector<std::uint16_t>{c.word});
        EXPECT_EQ(chip.Count(c.chip_told), 1u) << c.state;
    }
}

TEST_F(DdsctlExe, RunLoadsWhileTheOutputIsOffAndOnReleasesTheChipWithoutAReload) {
    const testsupport::Finished finished = RunDdsctl({"run"}, EveryPort("sim", log), kOutputRunScript);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(Lines(finished.output), kOutputRunAnswers);
    EXPECT_EQ(ChipLog(log).Words(), OutputRunWords());
}

class DdsctlExeCalibrate : public DdsctlExe, public ::testing::WithParamInterface<CalibrateCase> {};

TEST_P(DdsctlExeCalibrate, PrintsTheSetxThatKeepsTheClockAndOpensNoPort) {
    const CalibrateCase &c = GetParam();
    Environment environment = EveryPort("sim", log);
    if (c.clock_setting != nullptr) environment["DDS_CLOCK"] = c.clock_setting;
    const testsupport::Finished finished = RunDdsctl(c.arguments, environment);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    // Windows keeps a setting with setx, for every program started later.
    const std::string setting = "DDS_CLOCK=";
    ASSERT_EQ(c.told.rfind(setting, 0), 0u);
    EXPECT_EQ(finished.output, "setx DDS_CLOCK " + c.told.substr(setting.size()) + "\n");
    struct stat info {};
    EXPECT_NE(stat(log.c_str(), &info), 0) << "a port was opened";
}

INSTANTIATE_TEST_SUITE_P(Measurements, DdsctlExeCalibrate, ::testing::ValuesIn(kCalibrateCases),
                         ArgumentsName<CalibrateCase>);

// --- Ctrl-C: Wine makes SIGINT the console's Ctrl-C. The sequence in progress is finished, the
// port closed, and the status is that of SIGINT on Linux. -------------------------------------

class DdsctlExeInterrupted : public DdsctlExe {
protected:
    // The steps told, and the next one's frequency loaded into the idle register while the last
    // one dwelt, but never switched to.
    void ExpectEndedCleanly(std::vector<double> told, std::optional<double> next = std::nullopt) const {
        const ChipLog chip(log);
        EXPECT_EQ(chip.BrokenFrames(), 0u) << testing::PrintToString(chip.lines);
        if (next) told.push_back(*next);
        EXPECT_EQ(chip.Words(), next ? WordsPreloading(told) : WordsProgramming(told));
        EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
    }
};

TEST_F(DdsctlExeInterrupted, SweepFinishesTheSequenceInProgressAndClosesThePort) {
    ChildProcess sweep(Wine(), WithProgram({"sweep", "1000", "2000", "--step", "1"}), {EveryPort("sim", log)});
    ASSERT_TRUE(WaitFor([&] { return Lines(sweep.Output()).size() >= 3; }));
    sweep.Signal(SIGINT);
    EXPECT_EQ(ExitStatus(sweep.Wait()), 130);
    EXPECT_EQ(WithoutCarriageReturns(sweep.Errors()), "ddsctl: interrupted; COM1 is closed\n");
    std::vector<double> told;
    for (std::size_t k = 0; k < Lines(sweep.Output()).size(); ++k) told.push_back(1000.0 + static_cast<double>(k));
    ExpectEndedCleanly(told, 1000.0 + static_cast<double>(told.size()));
}

TEST_F(DdsctlExeInterrupted, SweepEndsDuringADwell) {
    ChildProcess sweep(Wine(), WithProgram({"sweep", "1000", "1001", "--step", "1", "--dwell", "600"}),
                       {EveryPort("sim", log)});
    ASSERT_TRUE(WaitFor([&] { return !sweep.Output().empty(); }));
    sweep.Signal(SIGINT);
    EXPECT_EQ(ExitStatus(sweep.Wait()), 130);  // long before the dwell is over
    ExpectEndedCleanly({1000}, 1001);
}

// Standard output a pipe that nobody reads: once it is full, the program waits to write, and
// Ctrl-C ends it all the same, the sequence whole and the port closed.
TEST_F(DdsctlExeInterrupted, SweepEndsWhileItsOutputIsNotRead) {
    ChildProcess::Options options{EveryPort("sim", log)};
    options.output_never_read = true;
    ChildProcess sweep(Wine(), WithProgram({"sweep", "0", "24000", "--step", "0.001"}), options);
    ASSERT_TRUE(WaitFor([&] { return sweep.OutputWaiting() > 0; }));
    // Waiting to write once the chip takes no more words.
    std::size_t lines_seen = 0;
    ASSERT_TRUE(WaitFor([&] {
        const std::size_t before = lines_seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lines_seen = ChipLog(log).lines.size();
        return lines_seen == before && lines_seen > 0;
    }));
    sweep.Signal(SIGINT);
    EXPECT_EQ(ExitStatus(sweep.Wait()), 130);
    EXPECT_EQ(WithoutCarriageReturns(sweep.Errors()), "ddsctl: interrupted; COM1 is closed\n");
    const ChipLog chip(log);
    EXPECT_EQ(chip.BrokenFrames(), 0u);
    EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
}

TEST_F(DdsctlExeInterrupted, RunEndsWhileItWaitsForInput) {
    ChildProcess run(Wine(), WithProgram({"run"}), {EveryPort("sim", log)});
    run.Write("set 100\n");
    ASSERT_TRUE(WaitFor([&] { return !run.Output().empty(); }));
    run.Signal(SIGINT);
    // Wine hands the signal to the console's handler on a thread of its own: the input is kept
    // open until the program has ended by it, so that its end cannot come first.
    EXPECT_TRUE(WaitFor([&] { return run.Errors().find("ddsctl: interrupted; COM1 is closed") != std::string::npos; }))
        << run.Errors();
    EXPECT_EQ(ExitStatus(run.Wait()), 130);
    ExpectEndedCleanly({100});
}

// --- serve: the SCPI server on Winsock, reached over loopback from this side of Wine. ---------

// A client of the server on 127.0.0.1; every read gives up after 20 s.
class LoopbackClient {
public:
    explicit LoopbackClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        timeval limit{20, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~LoopbackClient() { close(fd_); }
    LoopbackClient(const LoopbackClient &) = delete;
    LoopbackClient &operator=(const LoopbackClient &) = delete;

    bool connected() const { return connected_; }

    void Send(const std::string &text) const {
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t sent = send(fd_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
            if (sent <= 0) return;
            at += static_cast<std::size_t>(sent);
        }
    }

    // The next answer line without its LF; "<no answer>" when the stream ends or the time is up.
    std::string Answer() {
        while (received_.find('\n') == std::string::npos) {
            if (!Read()) return "<no answer>";
        }
        const std::size_t end = received_.find('\n');
        std::string line = received_.substr(0, end);
        received_.erase(0, end + 1);
        return line;
    }

    std::string Ask(const std::string &line) {
        Send(line + "\n");
        return Answer();
    }

    // Whether the server closed the connection in the ordinary way, with nothing more to read.
    bool EndsCleanly() { return received_.empty() && !Read() && ended_; }

private:
    bool Read() {
        char piece[4096];
        const ssize_t got = recv(fd_, piece, sizeof piece, 0);
        ended_ = got == 0;
        if (got <= 0) return false;
        received_.append(piece, static_cast<std::size_t>(got));
        return true;
    }

    int fd_;
    bool connected_ = false;
    bool ended_ = false;
    std::string received_;
};

// FREQ?'s answer: what the chip makes for the frequency on the nominal clock, in hertz.
std::string Hertz(double kilohertz) {
    const double made = static_cast<double>(synth::TuningWord(kilohertz)) * 50e6 / 4294967296.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.9E", made);
    return text;
}

// The port a server started on 127.0.0.1:0 tells it serves on, once it does; 0 if it never does.
int ServingPort(ChildProcess &server) {
    const std::regex started("ddsctl: serving SCPI for COM1 on 127\\.0\\.0\\.1:([0-9]+)\r?\n");
    int port = 0;
    WaitFor([&] {
        std::smatch found;
        const std::string output = server.Errors();
        if (std::regex_search(output, found, started)) port = std::stoi(found[1].str());
        return port != 0;
    });
    return port;
}

TEST_F(DdsctlExe, ServeAnswersSeveralClientsOverLoopbackAndEndsByCtrlC) {
    ChildProcess server(Wine(), WithProgram({"serve", "--listen", "127.0.0.1:0"}), {EveryPort("sim", log)});
    const int port = ServingPort(server);
    ASSERT_NE(port, 0) << server.Output() << server.Errors();

    LoopbackClient first(port);
    LoopbackClient second(port);
    ASSERT_TRUE(first.connected() && second.connected());
    EXPECT_TRUE(std::regex_match(first.Ask("*IDN?"), std::regex("DDS,DDS signal generator module,0,[0-9]+\\.[0-9]+")));
    first.Send("FREQ 1MHZ\n");
    EXPECT_EQ(first.Ask("*OPC?"), "1");
    // A line longer than the server takes, in many pieces, is dropped and told to its sender alone;
    // the other client is served meanwhile, and the sender's next line runs.
    second.Send(std::string(70 * 1024, 'F'));
    EXPECT_EQ(first.Ask("FREQ?"), Hertz(1000));
    second.Send("\n");
    EXPECT_EQ(second.Ask("SYST:ERR?"), "-100,\"Command error\"");
    EXPECT_EQ(second.Ask("FREQ?"), Hertz(1000));
    EXPECT_EQ(first.Ask("SYST:ERR?"), "0,\"No error\"");
    // The start-up's 100 kHz, then 1 MHz: every word on the lines once *OPC? has answered.
    EXPECT_EQ(ChipLog(log).Words(), WordsProgramming({100, 1000}));

    server.Signal(SIGINT);
    EXPECT_EQ(ExitStatus(server.Wait()), 130);
    EXPECT_EQ(WithoutCarriageReturns(server.Errors()), "ddsctl: serving SCPI for COM1 on 127.0.0.1:" + std::to_string(port) +
                                                           "\nddsctl: interrupted; COM1 is closed\n");
    EXPECT_EQ(server.Output(), "");
    EXPECT_TRUE(first.EndsCleanly());
    EXPECT_TRUE(second.EndsCleanly());
    const ChipLog chip(log);
    EXPECT_EQ(chip.BrokenFrames(), 0u);
    EXPECT_EQ(testsupport::Last(chip.lines), "COM1 closed");
}

// Saved states in %LOCALAPPDATA%\DDS, which Wine sets in its prefix: *SAV writes the file, a
// second *SAV replaces it whole, and ddsctl.exe recall reads each state back from a shell.
TEST_F(DdsctlExe, SavedStatesLiveInLocalAppDataAndAShellRecallsThem) {
    const Environment environment = EveryPort("sim", log);
    ChildProcess server(Wine(), WithProgram({"serve", "--listen", "127.0.0.1:0"}), {environment});
    const int port = ServingPort(server);
    ASSERT_NE(port, 0) << server.Output() << server.Errors();
    std::string windows_path;  // the file, as the server names it
    {
        LoopbackClient client(port);
        ASSERT_TRUE(client.connected());
        const std::string missing = client.Ask("*RCL 2;SYST:ERR?");
        std::smatch path;
        ASSERT_TRUE(std::regex_match(missing, path,
                                     std::regex("-256,\"File name not found;no state saved yet: C:(\\\\users\\\\[^\\\\]+"
                                                "\\\\AppData\\\\Local\\\\DDS\\\\saved-states) is missing\"")))
            << missing;
        windows_path = path[1].str();
        EXPECT_EQ(client.Ask("FREQ 1MHZ;PHAS 90;*SAV 2;FREQ 2MHZ;PHAS 0;OUTP OFF;*SAV 3;SYST:ERR?"), "0,\"No error\"");
        server.Signal(SIGINT);
        EXPECT_EQ(ExitStatus(server.Wait()), 130);
    }
    std::string file = std::string(std::getenv("WINEPREFIX")) + "/drive_c" + windows_path;
    std::replace(file.begin(), file.end(), '\\', '/');
    EXPECT_TRUE(std::ifstream(file).good()) << file;
    const struct Recalled {
        const char *state;
        std::string told;
    } recalled[] = {{"2", "COM1: state 2, 1000 kHz, phase 90 degrees, output on\n"},
                    {"3", "COM1: state 3, 2000 kHz, phase 0 degrees, output off\n"}};
    for (const Recalled &r : recalled) {
        const testsupport::Finished finished = RunDdsctl({"recall", r.state}, environment);
        EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
        EXPECT_EQ(finished.output, r.told);
    }
}

}  // namespace
