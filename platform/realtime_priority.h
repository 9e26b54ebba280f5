// A real-time priority for the calling thread while an object of this kind lives, so that a
// sequence of line calls keeps its pauses on a machine whose processors are all busy. Only where
// the system grants one without privileges the user lacks: on Linux where the user's
// RLIMIT_RTPRIO allows a real-time priority (a limit given to a group such as audio, or raised
// for the user), or the program may set any priority. Nothing is said where none is granted:
// the thread goes on at the priority it had, as it always did.
#pragma once

namespace platform {

class RealtimePriority {
public:
    RealtimePriority();
    ~RealtimePriority();
    RealtimePriority(const RealtimePriority &) = delete;
    RealtimePriority &operator=(const RealtimePriority &) = delete;

    // Whether the thread runs at a real-time priority now.
    bool granted() const { return granted_; }

private:
    bool granted_ = false;
    int previous_policy_ = 0;
    int previous_priority_ = 0;
};

}  // namespace platform
