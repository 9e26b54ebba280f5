// A thread takes a real-time priority for a sequence where the system grants it (RLIMIT_RTPRIO
// above 0, or the privilege to set any priority) and gives it back afterwards; where neither
// allows it the thread goes on as it was. Each case runs on a thread of its own, whose
// capabilities are its own; the limit is the process's, and is put back.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/realtime_priority.h"

namespace {

struct Scheduling {
    int policy = -1;
    int priority = -1;
};

Scheduling ThreadScheduling() {
    Scheduling now;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &now.policy, &param);
    now.priority = param.sched_priority;
    return now;
}

// The calling thread's capabilities.
bool Capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool MayNice() {
    __user_cap_data_struct data[2]{};
    return Capabilities(data) && (data[0].effective & (1u << CAP_SYS_NICE)) != 0;
}

// Takes the privilege to set any priority from the calling thread alone.
bool DropNice() {
    __user_cap_data_struct data[2]{};
    if (!Capabilities(data)) return false;
    data[0].effective &= ~(1u << CAP_SYS_NICE);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

class RealtimePriority : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &kept_), 0); }
    void TearDown() override { setrlimit(RLIMIT_RTPRIO, &kept_); }
    rlimit kept_{};
};

TEST_F(RealtimePriority, IsTakenWhereGrantedAndGivenBack) {
    if (kept_.rlim_cur == 0 && !MayNice()) GTEST_SKIP() << "neither RLIMIT_RTPRIO nor CAP_SYS_NICE allows it here";
    std::thread([] {
        const Scheduling before = ThreadScheduling();
        ASSERT_EQ(before.policy, SCHED_OTHER);
        {
            const platform::RealtimePriority realtime;
            EXPECT_TRUE(realtime.granted());
            const Scheduling during = ThreadScheduling();
            EXPECT_EQ(during.policy, SCHED_FIFO);
            EXPECT_EQ(during.priority, 1);  // within any limit above 0
        }
        const Scheduling after = ThreadScheduling();
        EXPECT_EQ(after.policy, before.policy);
        EXPECT_EQ(after.priority, before.priority);
    }).join();
}

TEST_F(RealtimePriority, WhereNothingAllowsItTheThreadStaysAsItWas) {
    rlimit none = kept_;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_RTPRIO, &none), 0);
    std::thread([] {
        ASSERT_TRUE(DropNice());
        const Scheduling before = ThreadScheduling();
        const platform::RealtimePriority realtime;
        EXPECT_FALSE(realtime.granted());
        const Scheduling during = ThreadScheduling();
        EXPECT_EQ(during.policy, before.policy);
        EXPECT_EQ(during.priority, before.priority);
    }).join();
}

}  // namespace
