#include "steps/typical_duration.h"

#include <cmath>

namespace steps {

void TypicalDuration::Add(double seconds) {
    const double place = seconds > kShortest ? std::log(seconds / kShortest) / std::log(kRatio) : 0;
    const std::size_t bucket = place < static_cast<double>(kBuckets - 1) ? static_cast<std::size_t>(place) : kBuckets - 1;
    ++counts_[bucket];
    ++count_;
}

double TypicalDuration::Median() const {
    if (count_ == 0) return 0;
    std::uint64_t below = 0;
    for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
        below += counts_[bucket];
        // The bucket's middle, on the ratio's scale.
        if (2 * below >= count_) return kShortest * std::pow(kRatio, static_cast<double>(bucket) + 0.5);
    }
    return kShortest * std::pow(kRatio, static_cast<double>(kBuckets));
}

}  // namespace steps
