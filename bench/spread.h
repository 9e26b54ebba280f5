// The median of a set of figures and how widely they spread around it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double low = 0;   // 10th percentile
    double high = 0;  // 90th percentile
};

// `share` in 0..1, interpolating between neighbouring figures; `sorted` must not be empty.
inline double Percentile(const std::vector<double> &sorted, double share) {
    const double place = share * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(place));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (place - static_cast<double>(below));
}

inline Spread SpreadOf(std::vector<double> figures) {
    if (figures.empty()) return {};
    std::sort(figures.begin(), figures.end());
    return {Percentile(figures, 0.5), Percentile(figures, 0.1), Percentile(figures, 0.9)};
}

}  // namespace bench
