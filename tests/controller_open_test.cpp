// The controller's opening without a frequency, as a program of the command line uses it: the
// port is opened first, and the first frequency applied afterwards goes out with InitSynthesizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "controller/controller.h"

namespace {

using Calls = std::vector<std::string>;

TEST(ControllerOpen, ProgramsTheFirstFrequencyAfterTheOpeningFromReset) {
    const testsupport::RecordingFile recording;
    std::vector<control::PortOpening> openings;
    control::Controller controller({{}, {}, [&](const control::PortOpening &opening) { openings.push_back(opening); }, {}, {}});
    controller.Open("COM2:");
    controller.WaitUntilIdle();
    EXPECT_EQ(recording.Calls(), (Calls{"OPENCOM COM2:", "DTR 0", "RTS 0", "TXD 0"}));
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_TRUE(openings[0].opened);

    ASSERT_TRUE(controller.ApplyFrequency(100));
    controller.WaitUntilIdle();
    ASSERT_TRUE(controller.ApplyFrequency(200));
    controller.WaitUntilIdle();
    controller.Unload();
    const Calls calls = recording.Calls();
    EXPECT_EQ(testsupport::DecodeWords(testsupport::Tail(calls, 4)).words, testsupport::ProgrammingWords({100, 200}));
    EXPECT_EQ(testsupport::Last(calls), "CLOSECOM");
}

TEST(ControllerOpen, AFailedOpeningIsToldAndSendsNoWord) {
    const testsupport::RecordingFile recording;
    setenv("TIRVO_RECORD_FAIL", "COM3:", 1);
    std::vector<std::string> messages;
    bool opened = true;
    control::Controller controller({{},
                                    [&](const control::Message &message, control::Dismiss dismiss) {
                                        messages.push_back(message.text);
                                        dismiss();
                                    },
                                    [&](const control::PortOpening &opening) { opened = opening.opened; },
                                    {}, {}});
    controller.Open("COM3:");
    controller.WaitUntilIdle();
    controller.Unload();
    unsetenv("TIRVO_RECORD_FAIL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages, std::vector<std::string>{"COM Interface Error"});
    EXPECT_EQ(recording.Calls(), (Calls{"OPENCOM COM3:", "DTR 0", "RTS 0", "TXD 0", "CLOSECOM"}));
}

}  // namespace
