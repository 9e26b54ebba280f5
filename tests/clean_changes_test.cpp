// Every front end changes the frequency cleanly: the window through its controller and ddsctl,
// each on virtual synthesizers through the real port-line library, put out only the frequencies
// asked for across slider steps, presets and a port switch. The chip model judges each change
// and tells any tuning word on the way that was neither the old one nor the new ("NOT ASKED
// FOR"), as a load of the register at the output, low half first, would leave.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "controller/controller.h"
#include "tests/support/sim_log.h"
#include "tests/support/temporary_folder.h"

namespace {

using TuningWords = std::vector<std::uint32_t>;

// What the user does: the three sliders stood at a place, a preset's text applied, or a port
// button pressed.
struct Action {
    enum class Kind { kSliders, kPreset, kPort } kind;
    int coarse = 0, medium = 0, fine = 0;
    std::string text;  // the preset's text, or the port ("COM2")
};

Action Sliders(int coarse, int medium, int fine) { return {Action::Kind::kSliders, coarse, medium, fine, {}}; }
Action Preset(std::string text) { return {Action::Kind::kPreset, 0, 0, 0, std::move(text)}; }
Action Port(std::string port) { return {Action::Kind::kPort, 0, 0, 0, std::move(port)}; }

// The kHz of the sliders as a text ddsctl reads exactly: "100.001".
std::string SliderText(const Action &action) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", action.coarse + action.medium, action.fine);
    return text;
}

struct CleanCase {
    const char *name;
    std::vector<Action> actions;  // after the start-up on COM1 at 100 kHz
    // The tuning words each port's chip put out while running, in order.
    std::map<std::string, TuningWords> at_output;
};

void PrintTo(const CleanCase &c, std::ostream *out) { *out << c.name; }

constexpr std::uint32_t k100 = 8589934;     // 100 kHz
constexpr std::uint32_t k100001 = 8590020;  // 100.001 kHz
constexpr std::uint32_t k102 = 8761733;     // 102 kHz
constexpr std::uint32_t k200 = 17179869;    // 200 kHz

// Presets in the middle of tuning words 0xFFFC and 0x10005: loaded low half first, the chip
// would make tuning word 5 (0.06 Hz) between the halves; 100.001 to 102 kHz would pass through
// 100.474 kHz.
const char *const kPresetFFFC = "0.7628987077623606";
const char *const kPreset10005 = "0.7630034815520048";

const CleanCase kCases[] = {
    {"a preset across the 16-bit boundary",
     {Preset(kPresetFFFC), Preset(kPreset10005), Preset(kPresetFFFC)},
     {{"COM1", {k100, 0xFFFC, 0x10005, 0xFFFC}}}},
    {"a slider step of the medium slider",
     {Sliders(0, 100, 1), Sliders(0, 102, 0), Sliders(0, 100, 1)},
     {{"COM1", {k100, k100001, k102, k100001}}}},
    // The window's start-up frequency and the step after it each stay in a register.
    {"slider steps back and forth",
     {Sliders(0, 100, 1), Sliders(0, 100, 0), Sliders(0, 100, 1), Preset("100")},
     {{"COM1", {k100, k100001, k100, k100001, k100}}}},
    {"a port switch between changes",
     {Sliders(0, 100, 1), Preset("200"), Port("COM2"), Sliders(0, 102, 0), Preset(kPresetFFFC), Preset(kPreset10005)},
     {{"COM1", {k100, k100001, k200}}, {"COM2", {k200, k102, 0xFFFC, 0x10005}}}},
};

// Each front end runs the actions from the start-up; every port is a virtual synthesizer that
// writes to its own log.
class CleanChanges : public ::testing::TestWithParam<CleanCase> {
protected:
    std::string Log(const std::string &port) const { return folder.File(port + ".log"); }
    std::map<std::string, std::string> Ports() const {
        std::map<std::string, std::string> settings;
        for (const char *port : {"COM1", "COM2", "COM3", "COM4"}) settings[std::string("TIRVO_") + port] = "sim:" + Log(port);
        return settings;
    }

    void ExpectOnlyWhatWasAskedFor() const {
        for (const auto &[port, expected] : GetParam().at_output) {
            const std::vector<std::string> lines = testsupport::ReadLines(Log(port));
            for (const std::string &line : lines) EXPECT_EQ(line.find("NOT ASKED FOR"), std::string::npos) << line;
            EXPECT_EQ(testsupport::TuningWordsAtTheOutput(lines), expected) << port << "\n"
                                                                            << testing::PrintToString(lines);
        }
    }

    testsupport::TemporaryFolder folder;
};

// The window's way: the controller opens COM1 at 100 kHz and takes each action as the panel
// hands it on, each sent before the next comes.
TEST_P(CleanChanges, ThroughTheWindowsController) {
    for (const auto &[variable, setting] : Ports()) setenv(variable.c_str(), setting.c_str(), 1);
    std::vector<std::string> messages;
    control::Events events;
    events.message = [&messages](const control::Message &message, const control::Dismiss &dismiss) {
        messages.push_back(message.text);
        dismiss();
    };
    {
        control::Controller controller(std::move(events));
        controller.Load();
        controller.WaitUntilIdle();
        for (const Action &action : GetParam().actions) {
            switch (action.kind) {
            case Action::Kind::kSliders:
                EXPECT_TRUE(controller.ApplySliders(action.coarse, action.medium, action.fine));
                break;
            case Action::Kind::kPreset: EXPECT_TRUE(controller.ApplyPreset(action.text)); break;
            case Action::Kind::kPort: controller.SelectPort(action.text + ":"); break;
            }
            controller.WaitUntilIdle();
        }
    }
    for (const auto &[variable, setting] : Ports()) unsetenv(variable.c_str());
    EXPECT_EQ(messages, std::vector<std::string>{});
    ExpectOnlyWhatWasAskedFor();
}

// ddsctl's way: `run` on COM1 with a set for each action; a port switch is a new ddsctl on the
// other port, which starts there at the frequency set last, as the window's port button does.
TEST_P(CleanChanges, ThroughDdsctl) {
    std::string port = "COM1", input = "set 100\n", last = "100";
    const auto run = [&] {
        const testsupport::Finished finished = testsupport::RunProgram(DDSCTL_PROGRAM, {"-p", port, "run"}, Ports(), input);
        EXPECT_TRUE(WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0) << finished.errors;
        EXPECT_EQ(finished.errors, "");
    };
    for (const Action &action : GetParam().actions) {
        if (action.kind == Action::Kind::kPort) {
            run();
            port = action.text;
            input = "set " + last + "\n";
            continue;
        }
        last = action.kind == Action::Kind::kSliders ? SliderText(action) : action.text;
        input += "set " + last + "\n";
    }
    run();
    ExpectOnlyWhatWasAskedFor();
}

INSTANTIATE_TEST_SUITE_P(Changes, CleanChanges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CleanCase> &info) {
                             return testsupport::Identifier(info.param.name);
                         });

}  // namespace
