// The typical time of many measured durations: their median, to within one percent, in a fixed
// room however many there are (a sweep may have billions of steps). One slow step, a load that
// waited for the system, moves it no more than one fast step does.
#pragma once

#include <array>
#include <cstdint>

namespace steps {

class TypicalDuration {
public:
    void Add(double seconds);
    std::uint64_t count() const { return count_; }
    // 0 while none has been added.
    double Median() const;

private:
    // Buckets one percent wide from a microsecond up; shorter ones go into the first, longer
    // ones than about three hours into the last.
    static constexpr double kShortest = 1e-6;
    static constexpr double kRatio = 1.01;
    static constexpr std::size_t kBuckets = 2200;
    std::array<std::uint64_t, kBuckets> counts_{};
    std::uint64_t count_ = 0;
};

}  // namespace steps
