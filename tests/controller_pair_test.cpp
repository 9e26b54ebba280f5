// Two controllers alive side by side in one process, on a port-line library that lacks DELAY and
// CLOSECOM: each is told what is missing, although the binding finds it missing only once, and
// neither waits on the other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "controller.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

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
            ASSERT_EQ(told->Texts().size(), 1u);
            EXPECT_THAT(told->Texts()[0], HasSubstr("The operation DELAY is missing"));
        }
    }
    for (Told *told : {&first_told, &second_told}) {
        ASSERT_EQ(told->Texts().size(), 2u);
        EXPECT_THAT(told->Texts()[1], HasSubstr("The operation CLOSECOM is missing"));
    }
}

}  // namespace
