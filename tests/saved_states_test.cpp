// *SAV and *RCL: the file of saved states in a temporary XDG_STATE_HOME, read back whole, never
// written over when it is not ours or does not read, and the state applied to the instrument in
// an order that never shows the old state's frequency with the new one's switch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "instrument/command_table.h"
#include "instrument/saved_states.h"
#include "instrument/state_file.h"
#include "scpi/connection.h"
#include "tests/support/noting_instrument.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::NotingInstrument;

std::string Contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A state with every field away from its start, and doubles that only a round trip keeps.
instrument::SavedState Unusual() {
    instrument::SavedState state;
    state.frequency_khz = 0.1 + 0.2;
    state.output_on = false;
    state.phase_degrees = 359.912109375;
    state.settings.mode = instrument::FrequencyMode::kList;
    state.settings.sweep.start_khz = 1e-3;
    state.settings.sweep.stop_khz = 24999.99999;
    state.settings.sweep.points = 4294967296ull / 2;
    state.settings.sweep.dwell_seconds = 86400;
    state.settings.sweep.spacing = steps::Spacing::kLogarithmic;
    state.settings.list_khz = {1, 2.5, 1000};
    state.settings.list_dwell_seconds = {0, 1e-9, 3};
    state.settings.list_phase_degrees = {0, 270};
    return state;
}

bool Same(const instrument::SavedState &a, const instrument::SavedState &b) {
    const instrument::SweepSettings &x = a.settings, &y = b.settings;
    return a.frequency_khz == b.frequency_khz && a.output_on == b.output_on && a.phase_degrees == b.phase_degrees &&
           x.mode == y.mode && x.sweep.start_khz == y.sweep.start_khz && x.sweep.stop_khz == y.sweep.stop_khz &&
           x.sweep.points == y.sweep.points && x.sweep.dwell_seconds == y.sweep.dwell_seconds &&
           x.sweep.spacing == y.sweep.spacing && x.list_khz == y.list_khz &&
           x.list_dwell_seconds == y.list_dwell_seconds && x.list_phase_degrees == y.list_phase_degrees;
}

TEST(SavedStatesText, ReadsBackEveryFieldExactly) {
    instrument::SavedStateSlots slots;
    slots[0] = instrument::SavedState();
    slots[9] = Unusual();
    const auto read = instrument::ReadSavedStates(instrument::SavedStatesText(slots));
    ASSERT_TRUE(std::holds_alternative<instrument::SavedStateSlots>(read));
    const instrument::SavedStateSlots &back = std::get<instrument::SavedStateSlots>(read);
    ASSERT_TRUE(back[0] && back[9]);
    EXPECT_TRUE(Same(*back[0], instrument::SavedState()));
    EXPECT_TRUE(Same(*back[9], Unusual()));
    for (int k = 1; k < 9; ++k) EXPECT_FALSE(back[static_cast<std::size_t>(k)]) << k;
}

// Files that are not saved states, each told as what it is, with the line at fault.
struct BadFileCase {
    const char *name;
    std::string text;
    std::string detail;  // after the path
};

void PrintTo(const BadFileCase &c, std::ostream *os) { *os << c.name; }

std::string GoodBlock(int slot) {
    instrument::SavedStateSlots slots;
    slots[static_cast<std::size_t>(slot)] = instrument::SavedState();
    const std::string text = instrument::SavedStatesText(slots);
    return text.substr(text.find('\n') + 1);
}

const std::string kFirst = "DDS saved states, version 1\n";
const std::string kClear = "; remove it to save states afresh";

class BadFiles : public testing::TestWithParam<BadFileCase> {
protected:
    void SetUp() override { setenv("XDG_STATE_HOME", folder_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }
    testsupport::TemporaryFolder folder_;
};

TEST_P(BadFiles, AreRefusedByBothAndNeverWrittenOver) {
    const fs::path path = instrument::SavedStatesPath();
    Write(path, GetParam().text);
    NotingInstrument instrument;
    const instrument::Commands commands(instrument);
    scpi::Connection connection = commands.Connect();
    const std::string error = "-250,\"Mass storage error;" + path.string() + GetParam().detail + kClear + "\"";
    EXPECT_EQ(connection.Execute("*SAV 1;SYST:ERR?"), error);
    EXPECT_EQ(connection.Execute("*RCL 0;SYST:ERR?"), error);
    EXPECT_EQ(Contents(path), GetParam().text);
    EXPECT_TRUE(instrument.calls.empty());
}

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    return text.replace(text.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFiles,
    testing::Values(
        BadFileCase{"Empty", "", " is empty"},
        BadFileCase{"Foreign", "[General]\nfrequency=100\n",
                    " is not a file of saved states (its first line is not \"\"DDS saved states, version 1\"\")"},
        BadFileCase{"ANewerVersion", "DDS saved states, version 2\n",
                    " is not a file of saved states (its first line is not \"\"DDS saved states, version 1\"\")"},
        BadFileCase{"CutShort", kFirst + GoodBlock(0).substr(0, 40), " is corrupt (line 6: \"\"mode\"\" was expected)"},
        BadFileCase{"NoEnd", kFirst + Replaced(GoodBlock(0), "end\n", ""), " is corrupt (line 15: \"\"end\"\" was expected)"},
        BadFileCase{"ANumberThatDoesNotRead", kFirst + Replaced(GoodBlock(0), "frequency 100", "frequency 1OO"),
                    " is corrupt (line 3: the frequency does not read)"},
        BadFileCase{"NotANumber", kFirst + Replaced(GoodBlock(0), "phase 0", "phase nan"),
                    " is corrupt (line 5: the phase does not read)"},
        BadFileCase{"AStateTwice", kFirst + GoodBlock(2) + GoodBlock(2), " is corrupt (line 16: state 2 is there twice)"},
        BadFileCase{"AStateBeyond9", kFirst + Replaced(GoodBlock(0), "state 0", "state 10"),
                    " is corrupt (line 2: \"\"state N\"\" (N from 0 to 9) was expected)"}),
    [](const auto &info) { return std::string(info.param.name); });

class StateFolder : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_STATE_HOME", folder_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }
    testsupport::TemporaryFolder folder_;
    NotingInstrument instrument_;
    const instrument::Commands commands_{instrument_};
    scpi::Connection connection_ = commands_.Connect();
};

TEST_F(StateFolder, IsXdgStateHomeElseTheHomesLocalState) {
    EXPECT_EQ(instrument::SavedStatesPath(), fs::path(folder_.path()) / "dds" / "saved-states");
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", folder_.path().c_str(), 1);
    for (const char *ignored : {"", "relative/state"}) {
        setenv("XDG_STATE_HOME", ignored, 1);
        EXPECT_EQ(instrument::SavedStatesPath(), fs::path(folder_.path()) / ".local" / "state" / "dds" / "saved-states") << ignored;
    }
    setenv("HOME", home.c_str(), 1);
}

TEST_F(StateFolder, AStateSavedIsRecalledAndTheOthersKept) {
    EXPECT_EQ(connection_.Execute("*RCL 0;SYST:ERR?"),
              "-256,\"File name not found;no state saved yet: " + instrument::SavedStatesPath().string() + " is missing\"");
    EXPECT_EQ(connection_.Execute("FREQ 2kHz;PHAS 90;OUTP OFF;LIST:FREQ 1kHz,2kHz;PHAS 0,180;:FREQ:MODE LIST;*SAV 3"),
              std::nullopt);
    EXPECT_EQ(connection_.Execute("*RST;FREQ 5kHz;*SAV 4;SYST:ERR?"), "0,\"No error\"");
    instrument_.calls.clear();
    EXPECT_EQ(connection_.Execute("*RCL 3;FREQ:MODE?;LIST:FREQ?;LIST:PHAS?;:OUTP?;PHAS?;SYST:ERR?"),
              "LIST;1.000000000E+03,2.000000000E+03;0.000000000E+00,1.800000000E+02;0;9.000000000E+01;0,\"No error\"");
    // Off before the frequency, so that the old output never shows the new frequency.
    EXPECT_EQ(instrument_.calls, (std::vector<std::string>{"output off", "program 2", "phase 90"}));
    instrument_.calls.clear();
    EXPECT_EQ(connection_.Execute("*RCL 4;FREQ:MODE?;SYST:ERR?"), "CW;0,\"No error\"");
    EXPECT_EQ(instrument_.calls, (std::vector<std::string>{"program 5", "phase 0", "output on"}));
    // Written whole: nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(instrument::SavedStatesPath().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StateFolder, StateNumbersAreWhole0To9AndOneNeverSavedIsTold) {
    for (const char *line : {"*SAV 10", "*SAV -1", "*SAV 2.5", "*RCL 10"}) {
        EXPECT_EQ(connection_.Execute(std::string(line) + ";SYST:ERR?"), "-222,\"Data out of range;the states are 0 to 9\"")
            << line;
    }
    connection_.Execute("*SAV 0");
    EXPECT_EQ(connection_.Execute("*RCL 7;SYST:ERR?"), "-224,\"Illegal parameter value;state 7 was never saved\"");
    EXPECT_EQ(connection_.Execute("*SAV;SYST:ERR?"), "-109,\"Missing parameter\"");
}

// A state whose write fails leaves the file as it was: here its temporary name is taken by a
// folder, which no one, not even root, can open as a file.
TEST_F(StateFolder, AWriteThatFailsLeavesTheOldFile) {
    ASSERT_EQ(connection_.Execute("*SAV 1;SYST:ERR?"), "0,\"No error\"");
    const fs::path path = instrument::SavedStatesPath();
    const std::string before = Contents(path);
    fs::create_directory(path.string() + ".new");
    const std::optional<std::string> answer = connection_.Execute("FREQ 7kHz;*SAV 1;SYST:ERR?");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("-250,\"Mass storage error;" + path.string() + ": it cannot be written: ", 0), 0u) << *answer;
    EXPECT_EQ(Contents(path), before);
}

// A load that failed leaves the frequency not known: nothing to save.
TEST_F(StateFolder, AnUnknownFrequencyIsNotSaved) {
    instrument_.kilohertz = std::nan("");
    EXPECT_EQ(connection_.Execute("*SAV 1;SYST:ERR?"),
              "-221,\"Settings conflict;the frequency or phase on the output is not known\"");
    EXPECT_FALSE(fs::exists(instrument::SavedStatesPath()));
}

}  // namespace
