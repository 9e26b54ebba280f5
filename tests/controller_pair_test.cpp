// Two controllers alive side by side in one process, on a port-line library that lacks DELAY and
// CLOSECOM: each is told what is missing, although the binding finds it missing only once, and
// neither waits on the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "controller/controller.h"

namespace {

using namespace std::chrono_literals;

class Told {
public:
    control::Events Events() {
        control::Events events;
        events.message = [this](const control::Message &message, const control::Dismiss &dismiss) {
            {
                std::lock_guard lock(mutex_);
                texts_.push_back(message.text);
            }
            dismiss();
        };
        return events;
    }
    std::vector<std::string> Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    // How many of the messages told hold `text`.
    long Saying(const std::string &text) {
        const std::vector<std::string> texts = Texts();
        return std::count_if(texts.begin(), texts.end(),
                             [&text](const std::string &told) { return told.find(text) != std::string::npos; });
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

TEST(TwoControllers, EachIsToldWhatTheLibraryLacks) {
    Told first_told;
    Told second_told;
    {
        control::Controller first(first_told.Events());
        control::Controller second(second_told.Events());
        first.Load("COM1:", 100);
        second.Load("COM2:", 200);
        for (const double kilohertz : {1.0, 2.0, 3.0}) {
            first.ApplyFrequency(kilohertz);
            second.ApplyFrequency(kilohertz);
        }
        EXPECT_TRUE(first.WaitUntilIdle(20s));
        EXPECT_TRUE(second.WaitUntilIdle(20s));
        for (Told *told : {&first_told, &second_told}) {
            EXPECT_EQ(told->Saying("The operation DELAY is missing"), 1) << testing::PrintToString(told->Texts());
        }
    }
    for (Told *told : {&first_told, &second_told}) {
        EXPECT_EQ(told->Saying("The operation DELAY is missing"), 1) << testing::PrintToString(told->Texts());
        EXPECT_EQ(told->Saying("The operation CLOSECOM is missing"), 1) << testing::PrintToString(told->Texts());
    }
}

}  // namespace
