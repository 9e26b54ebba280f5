// The real line path of the Windows library under Wine: a Windows port (COM5 and up) that Wine
// maps to a pseudo-terminal, to which the modem-line shim (modem_line_shim.cpp) gives DTR and RTS
// and whose every line change it logs. ddsctl.exe drives it as it drives a serial port: each
// EscapeCommFunction is one change of the lines (SETDTR and the like a TIOCMSET, SETBREAK a
// TIOCSBRK), one for each change of a level in a word, whose bits the log gives back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/frequency_words.h"
#include "tests/support/child_process.h"
#include "tests/support/program_process.h"
#include "tests/support/temporary_folder.h"

namespace {

using Environment = std::map<std::string, std::string>;

const std::string kProgram = std::string(WINDOWS_BUILD_DIR) + "/ddsctl.exe";

std::string Wine() {
    const char *wine = std::getenv("WINE");
    return wine != nullptr ? wine : "";
}

int ExitStatus(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A pseudo-terminal that stands in for a serial port, and the Windows port that names it.
class WinePort {
public:
    explicit WinePort(const std::string &windows_name) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        device_ = ptsname(master_);
        const char *prefix = std::getenv("WINEPREFIX");
        if (prefix == nullptr) return;
        std::string link_name = windows_name;  // Wine's links are named in lower case: com5
        for (char &c : link_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        link_ = std::string(prefix) + "/dosdevices/" + link_name;
        unlink(link_.c_str());
        if (symlink(device_.c_str(), link_.c_str()) != 0) link_.clear();
    }
    ~WinePort() {
        if (!link_.empty()) unlink(link_.c_str());
        if (master_ >= 0) close(master_);
    }
    WinePort(const WinePort &) = delete;
    WinePort &operator=(const WinePort &) = delete;

    bool mapped() const { return !link_.empty(); }
    const std::string &device() const { return device_; }

private:
    int master_ = -1;
    std::string device_;
    std::string link_;
};

// The lines' states after each logged change, and which line the change was to.
struct LineChange {
    std::string request;
    bool dtr, rts, txd;
};

std::vector<LineChange> ReadChanges(const std::string &log) {
    std::vector<LineChange> changes;
    bool dtr = false, rts = false, txd = false;
    for (const std::string &line : testsupport::ReadLines(log)) {
        const std::string request = line.substr(0, line.find(' '));
        if (request == "TIOCSBRK" || request == "TIOCCBRK") {
            txd = request == "TIOCSBRK";
        } else {
            dtr = line.find("DTR=1") != std::string::npos;
            rts = line.find("RTS=1") != std::string::npos;
        }
        changes.push_back({request, dtr, rts, txd});
    }
    return changes;
}

// The words framed by DTR: one bit, the complement of RTS, at each rise of TXD; each word with
// the number of line changes from the TXD clear before its frame to the fall of DTR.
// The line changes of a word from the rise of DTR to its fall, when only a change of level
// reaches the port: DTR twice, TXD 32 times, and RTS (the inverted bit) wherever it differs from
// the level before it.
std::size_t LevelChanges(std::uint16_t word, bool rts_before) {
    std::size_t changes = 2 + 32;
    bool rts = rts_before;
    for (int bit = 15; bit >= 0; --bit) {
        const bool next = ((word >> bit) & 1) == 0;
        changes += next != rts;
        rts = next;
    }
    return changes;
}

struct Framed {
    std::vector<std::uint16_t> words;
    std::vector<std::size_t> changes_per_word;
    std::vector<std::size_t> level_changes;  // what each word's changes must be
    std::vector<std::string> faults;
};

Framed ReadWords(const std::vector<LineChange> &changes) {
    Framed framed;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        if (!(changes[i].dtr && !changes[i - 1].dtr)) continue;
        const std::size_t start = i - 1;  // the lines before the frame
        std::uint32_t word = 0;
        int bits = 0;
        std::size_t k = i + 1;
        for (; k < changes.size() && changes[k].dtr; ++k) {
            if (changes[k].txd && !changes[k - 1].txd) {
                word = word << 1 | (changes[k].rts ? 0u : 1u);
                ++bits;
            }
        }
        if (bits != 16) framed.faults.push_back("a frame of " + std::to_string(bits) + " bits");
        framed.words.push_back(static_cast<std::uint16_t>(word));
        framed.changes_per_word.push_back(k + 1 - i);
        framed.level_changes.push_back(LevelChanges(static_cast<std::uint16_t>(word), changes[start].rts));
        i = k;
    }
    return framed;
}

class WineLinePath : public ::testing::Test {
protected:
    void SetUp() override {
        if (Wine().empty()) GTEST_SKIP() << "not under scripts/with-wine, which ctest runs it under: WINE is not set";
    }

    Environment Shimmed(const WinePort &port) const {
        return {{"LD_PRELOAD", MODEM_LINE_SHIM}, {"DDS_SHIM_DEVICE", port.device()}, {"DDS_SHIM_LOG", log}};
    }

    testsupport::Finished Run(const std::vector<std::string> &arguments, const Environment &environment) const {
        std::vector<std::string> all{kProgram};
        all.insert(all.end(), arguments.begin(), arguments.end());
        testsupport::Finished finished = testsupport::RunProgram(Wine(), all, environment);
        finished.output = WithoutCarriageReturns(finished.output);
        finished.errors = WithoutCarriageReturns(finished.errors);
        return finished;
    }

    // Lists a Windows port among the machine's serial ports, as a driver does.
    void ListPort(int index, const std::string &windows_name) const {
        const testsupport::Finished added = testsupport::RunProgram(
            Wine(), {"reg", "add", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "/v", "\\Device\\Serial" + std::to_string(index),
                     "/t", "REG_SZ", "/d", windows_name, "/f"},
            {});
        ASSERT_EQ(ExitStatus(added.status), 0) << added.errors;
    }

    testsupport::TemporaryFolder folder;
    const std::string log = folder.File("lines.log");
};

// What `ddsctl set 100` sends: the start-up, then the choice of the frequency register handed to
// the select word.
std::vector<std::uint16_t> SetWords100() {
    std::vector<std::uint16_t> words = testsupport::kInit100Words;
    words.insert(words.end(), {0x6000, 0x9000});
    return words;
}

TEST_F(WineLinePath, EachWordIsItsLevelChangesOfDtrRtsAndTheBreak) {
    const WinePort port("COM5");
    ASSERT_TRUE(port.mapped());
    Environment environment = Shimmed(port);
    environment["TIRVO_COM1"] = "COM5";
    const testsupport::Finished finished = Run({"set", "100"}, environment);
    EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
    EXPECT_EQ(finished.errors, "");
    const std::vector<std::uint16_t> words = SetWords100();
    EXPECT_EQ(finished.output, "COM1: 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n");

    const std::vector<LineChange> changes = ReadChanges(log);
    const Framed framed = ReadWords(changes);
    EXPECT_EQ(framed.faults, std::vector<std::string>{});
    EXPECT_EQ(framed.words, words);
    EXPECT_EQ(framed.changes_per_word, framed.level_changes);
    // The opening's check of the break, and the lines at rest before the first word.
    std::size_t breaks_before_first_word = 0;
    for (std::size_t i = 0; i < changes.size() && !changes[i].dtr; ++i) breaks_before_first_word += changes[i].request == "TIOCSBRK";
    EXPECT_EQ(breaks_before_first_word, 1u);
}

// Without the shim the pseudo-terminal has no modem lines: refused at the opening, as on Linux,
// with Windows' reason, and the message names the port as the user gave it.
TEST_F(WineLinePath, APortWhoseLinesCannotBeSetIsRefusedAtTheOpening) {
    const WinePort port("COM5");
    ASSERT_TRUE(port.mapped());
    const testsupport::Finished finished = Run({"-p", "COM5", "set", "1MHz"}, {});
    EXPECT_EQ(ExitStatus(finished.status), 1) << finished.errors;
    const std::string told = "ddsctl: COM5: COM Interface Error: COM5: the adapter cannot set DTR and RTS, which frame "
                             "each word and carry its bits to the module: ";
    EXPECT_EQ(finished.errors.rfind(told, 0), 0u) << finished.errors;
    EXPECT_EQ(finished.errors.find("COM1"), std::string::npos) << finished.errors;
    EXPECT_EQ(finished.output, "");
}

// A port Windows does not have is told with the ports it has.
TEST_F(WineLinePath, APortWindowsDoesNotHaveIsToldWithThePortsItHas) {
    const WinePort com5("COM5");
    ASSERT_TRUE(com5.mapped());
    ListPort(5, "COM5");
    const testsupport::Finished finished = Run({"-p", "COM9", "set", "100"}, {});
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(finished.errors.rfind("ddsctl: COM9: COM Interface Error: COM9: ", 0), 0u) << finished.errors;
    EXPECT_NE(finished.errors.find(" (Windows has no such port; found: COM5)\n"), std::string::npos) << finished.errors;
}

// With no TIRVO_COMn set, COM1 to COM4 are Windows' own ports of those names, and each name that
// Windows has not takes one of the ports above COM4 in turn; a TIRVO_COMn that names a Windows
// port opens that port. Windows here has COM3, COM5 and COM12, so COM1 is COM5, COM2 is COM12,
// COM3 is COM3 and COM4 is none. Only the port expected is given modem lines: any other would be
// refused at its opening.
struct Numbered {
    const char *name;
    std::vector<std::string> arguments;
    const char *tirvo_com1;  // nullptr: unset
    const char *opened;      // the Windows port whose lines the words reach; nullptr: none opens
    std::string told;        // the answer, or the error where none opens
};

const Numbered kNumbered[] = {
    {"OwnName", {"-p", "COM3", "set", "100"}, nullptr, "COM3",
     "COM3: 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n"},
    {"FirstAboveCom4", {"set", "100"}, nullptr, "COM5",
     "COM1 (Windows' COM5): 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n"},
    {"SecondAboveCom4", {"--port", "com2", "set", "100"}, nullptr, "COM12",
     "COM2 (Windows' COM12): 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n"},
    {"NoneLeft", {"-p", "COM4", "set", "100"}, nullptr, nullptr,
     "ddsctl: COM4: COM Interface Error: no serial port for COM4 (Windows has no COM4, and no port above COM4 "
     "is left for it; found: COM3, COM5, COM12)\n"},
    {"SettingOfAWindowsPort", {"set", "100"}, "COM3", "COM3",
     "COM1: 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n"},
    {"AboveCom4ByItsName", {"-p", "COM12", "set", "100"}, nullptr, "COM12",
     "COM12: 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n"},
};

class WindowsPortNumbers : public WineLinePath, public ::testing::WithParamInterface<Numbered> {};

TEST_P(WindowsPortNumbers, OpenThePortTheirNameSays) {
    const Numbered &c = GetParam();
    const WinePort com3("COM3"), com5("COM5"), com12("COM12");
    ASSERT_TRUE(com3.mapped() && com5.mapped() && com12.mapped());
    ListPort(3, "COM3");
    ListPort(5, "COM5");
    ListPort(12, "COM12");
    const std::map<std::string, const WinePort *> ports = {{"COM3", &com3}, {"COM5", &com5}, {"COM12", &com12}};

    Environment environment;
    if (c.opened != nullptr) environment = Shimmed(*ports.at(c.opened));
    for (const char *variable : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4"}) environment[variable] = "";
    if (c.tirvo_com1 != nullptr) environment["TIRVO_COM1"] = c.tirvo_com1;
    const testsupport::Finished finished = Run(c.arguments, environment);
    if (c.opened != nullptr) {
        EXPECT_EQ(ExitStatus(finished.status), 0) << finished.errors;
        EXPECT_EQ(finished.output, c.told);
        EXPECT_EQ(finished.errors, "");
        EXPECT_EQ(ReadWords(ReadChanges(log)).words, SetWords100());
    } else {
        EXPECT_EQ(ExitStatus(finished.status), 1);
        EXPECT_EQ(finished.errors, c.told);
        EXPECT_EQ(finished.output, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Ports, WindowsPortNumbers, ::testing::ValuesIn(kNumbered),
                         [](const auto &info) { return info.param.name; });

// A port pulled out for one call in the middle of a load, at the clock's fall of a word's last
// bit: the failure is told once, by the library's one channel (no line of the library's own on
// standard error), nothing is claimed done, and the level of the failed call is not believed: the
// next word's first call, to the same level, goes out again.
TEST_F(WineLinePath, APortPulledMidLoadIsToldOnceAndTheFailedLevelIsNotBelieved) {
    const WinePort port("COM5");
    ASSERT_TRUE(port.mapped());
    Environment environment = Shimmed(port);
    // The opening's two clears of the break, then the first word's 16 bits: the 18th is its last.
    environment["DDS_SHIM_FAIL"] = "TIOCCBRK:18";
    const testsupport::Finished finished = Run({"-p", "COM5", "set", "100"}, environment);
    EXPECT_EQ(ExitStatus(finished.status), 1);
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(finished.errors.rfind("ddsctl: COM5: COM5 stopped working: COM5: setting TXD failed: ", 0), 0u)
        << finished.errors;
    EXPECT_EQ(std::count(finished.errors.begin(), finished.errors.end(), '\n'), 1) << finished.errors;

    const std::vector<LineChange> changes = ReadChanges(log);
    std::size_t breaks = 0;
    std::size_t first_word_end = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].request == "TIOCSBRK") ++breaks;
        if (breaks == 17 && changes[i].request == "TIOCMSET" && !changes[i].dtr) {  // the opening's, then 16
            first_word_end = i;
            break;
        }
    }
    ASSERT_GT(first_word_end, 0u);
    ASSERT_LT(first_word_end + 2, changes.size());
    EXPECT_EQ(changes[first_word_end - 1].request, "TIOCSBRK");  // the clear after it is the pulled call
    EXPECT_EQ(changes[first_word_end + 1].request, "TIOCCBRK");  // the next word's TXD 0, sent again
    EXPECT_TRUE(changes[first_word_end + 2].dtr);
}

// ddsctl selftest through Wine's serial calls, on the loopback plug that the shim plays with the
// faults of each case; without a plug the shim's inputs are on, as a pseudo-terminal's would be.
struct WinePlugCase {
    const char *name;
    const char *plug;  // "" for the shim without a plug
    const char *port;
    int status;
    std::vector<std::string> starts;
    std::string last;
};

void PrintTo(const WinePlugCase &c, std::ostream *os) { *os << c.name; }

class WineSelftest : public WineLinePath, public testing::WithParamInterface<WinePlugCase> {};

TEST_P(WineSelftest, FindsWhatThePlugDoes) {
    const WinePlugCase &c = GetParam();
    const WinePort port("COM5");
    ASSERT_TRUE(port.mapped());
    Environment environment = Shimmed(port);
    if (c.plug[0] != '\0') environment["DDS_LOOPBACK_PLUG"] = c.plug;
    const testsupport::Finished finished = Run({"-p", c.port, "selftest"}, environment);
    EXPECT_EQ(ExitStatus(finished.status), c.status) << finished.output << finished.errors;
    EXPECT_EQ(finished.errors, "");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = finished.output.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(finished.output.substr(at, end - at));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind(std::string("Take the module off ") + c.port + " first", 0), 0u) << lines.front();
    for (const std::string &start : c.starts) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return line.rfind(start, 0) == 0; }))
            << start << "\n" << finished.output;
    }
    EXPECT_EQ(lines.back(), c.last) << finished.output;
}

const std::vector<std::string> kEveryLineFollows = {
    "DTR \u2192 DSR: follows, ", "DTR \u2192 DCD: follows, ", "RTS \u2192 CTS: follows, ",
    "RTS with DTR on \u2192 CTS: follows, ", "TXD (a break) \u2192 RXD: follows, "};

INSTANTIATE_TEST_SUITE_P(
    Plugs, WineSelftest,
    testing::Values(
        WinePlugCase{"EveryLineWired", "wired", "COM5", 0, kEveryLineFollows, "every line follows"},
        WinePlugCase{"CtsNotWired", "no-cts", "COM5", 1, {"RTS \u2192 CTS: does not follow (CTS stays off)"},
                     "does not follow: RTS \u2192 CTS, DTR and RTS together \u2192 CTS, RTS with DTR on \u2192 CTS"},
        WinePlugCase{"RtsAloneDropped", "rts-alone-dropped", "COM5", 1,
                     {"with lines=both: RTS with DTR on \u2192 CTS: follows, ",
                      "A change of RTS alone does not come back with lines=each, but does with lines=both: give the "
                      "port as COM5,lines=both"},
                     "does not follow: RTS \u2192 CTS, DTR and RTS together \u2192 CTS, RTS with DTR on \u2192 CTS"},
        WinePlugCase{"RtsAloneDroppedThroughThePortsState", "rts-alone-dropped", "COM5,lines=both", 0,
                     {"with lines=each: RTS with DTR on \u2192 CTS: does not follow (CTS stays off)"}, "every line follows"},
        WinePlugCase{"SlowLine", "slow=20", "COM5", 0, {"RTS \u2192 CTS: follows, 2"}, "every line follows"},
        WinePlugCase{"InputsAlwaysOn", "", "COM5", 1, {},
                     "the inputs are on whatever the outputs do: COM5 has no loopback plug (pins 2\u20133, "
                     "7\u20138, 4\u20136\u20131), or its inputs are held on"}),
    [](const testing::TestParamInfo<WinePlugCase> &info) { return std::string(info.param.name); });

}  // namespace
