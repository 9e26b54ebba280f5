// Wake-ups that the machine holds back at a steady rhythm, and when the next ones are due.
//
// On some machines, virtual ones above all, a sleeping thread cannot be woken during a stretch of
// some hundred microseconds that comes back at a steady period (every 10 ms, say), although a
// running thread goes on undisturbed. No wake-up margin covers such a stall at a cost that a
// pause can bear, but a pause that knows when the next stretch is due can stay awake across it.
//
// A stall is a wake-up far later than the margin; it shows a span of time, from the planned
// wake-up to the moment the thread ran, that lies in a stretch. Stalls less than kShortestPeriod
// apart belong to one stretch. Three stretches in a row at equal intervals set the rhythm.
//
// From then on pauses stay awake in a window across each expected stretch, except every
// kProbeEvery-th, which they sleep through as before: the stalls of such a probed stretch show
// where the stretch is, whereas a pause that stays awake sees nothing, and the stalls that get
// past a window's edges show only where the window was. A stall within kTolerance of where a
// stretch is expected keeps to the rhythm. The ends of the stalls of probed stretches, against
// the number of periods they lie apart, give the period and the phase by a least-squares line;
// the last kKeptStalls that keep to the rhythm give the edges of the stretch, and so the windows,
// which reach kJitter further on either side. Stalls off the rhythm are gathered as before; when
// three of their stretches in a row show a rhythm of their own, it replaces the old one. Stray
// stalls, which a busy machine has plenty of, thus never drop a rhythm, and one that ends costs
// no more than its windows. How far the line may be off grows with the distance from the stalls
// it was drawn through; a rhythm that is too uncertain there, or whose windows would be wider
// than a tenth of its period, is not followed until more stalls have shown it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "monotonic_clock.h"

namespace tirvo {

class StallRhythm {
public:
    static constexpr Nanoseconds kShortestPeriod = 2000000;
    static constexpr Nanoseconds kLongestPeriod = 100000000;
    // How far the stretches may be from equal intervals to set the rhythm, and how far a stall
    // may be from where the rhythm expects a stretch (beyond the uncertainty of the line) to keep
    // to it.
    static constexpr Nanoseconds kTolerance = 200000;
    // How much the edges of a stretch scatter from one period to the next; the least that a line
    // through the stalls is taken to be off by.
    static constexpr Nanoseconds kJitter = 25000;
    static constexpr int kKeptStalls = 16;
    static constexpr int kPeriodsPerWindow = 10;
    static constexpr int kProbeEvery = 8;

    // A stretch of time in which pauses stay awake.
    struct Window {
        Nanoseconds start;
        Nanoseconds end;
    };

    // `end`: when the stalled thread ran again; `length`: how late it was.
    void NoteStall(Nanoseconds end, Nanoseconds length) {
        const Nanoseconds start = end - length;
        if (locked_) {
            Follow(start, end);
        } else {
            Gather(start, end);
        }
    }

    // The first window of an expected stretch that overlaps [from, until], if any.
    std::optional<Window> StallAhead(Nanoseconds from, Nanoseconds until) const {
        if (!locked_) return std::nullopt;
        for (double periods = PeriodsAt(from) - 1;; periods += 1) {
            const Nanoseconds widest = period() / kPeriodsPerWindow;
            if (Uncertainty(periods) > widest || last_ - first_ + 2 * kJitter > widest) return std::nullopt;
            if (Probed(periods)) continue;
            const Nanoseconds expected = Expected(periods);
            const Window window {expected + first_ - kJitter, expected + last_ + kJitter};
            if (window.end <= from) continue;
            if (window.start > until) return std::nullopt;
            return window;
        }
    }

    bool locked() const { return locked_; }
    Nanoseconds period() const { return static_cast<Nanoseconds>(std::llround(line_.slope())); }

private:
    struct Stretch {
        Nanoseconds start;
        Nanoseconds end;
    };

    // Least squares of stall ends (nanoseconds after the origin) against periods, kept as means
    // and co-moments so that it stays exact however long it runs.
    struct Line {
        double count = 0;
        double mean_periods = 0;
        double mean_time = 0;
        double periods_moment = 0;
        double cross_moment = 0;
        double squared_misfit = 0;  // sum of the squared distances of new stalls from the line

        void Add(double periods, double time) {
            if (count >= 2) {
                const double misfit = time - At(periods);
                squared_misfit += misfit * misfit;
            }
            count += 1;
            const double periods_step = periods - mean_periods;
            mean_periods += periods_step / count;
            const double time_step = time - mean_time;
            mean_time += time_step / count;
            periods_moment += periods_step * (periods - mean_periods);
            cross_moment += periods_step * (time - mean_time);
        }
        double slope() const { return periods_moment > 0 ? cross_moment / periods_moment : 0; }
        double At(double periods) const { return mean_time + slope() * (periods - mean_periods); }
        double Scatter() const { return count > 3 ? std::sqrt(squared_misfit / (count - 3)) : 0; }
    };

    double PeriodsAt(Nanoseconds time) const {
        return std::round((static_cast<double>(time - origin_) - line_.mean_time) / line_.slope() +
                          line_.mean_periods);
    }
    Nanoseconds Expected(double periods) const {
        return origin_ + static_cast<Nanoseconds>(std::llround(line_.At(periods)));
    }
    // How far the line may be off `periods` from the origin: three standard errors.
    Nanoseconds Uncertainty(double periods) const {
        const double scatter = std::max(line_.Scatter(), static_cast<double>(kJitter));
        const double distance = periods - line_.mean_periods;
        return static_cast<Nanoseconds>(
            3 * scatter * std::sqrt(1 / line_.count + distance * distance / line_.periods_moment));
    }

    void Gather(Nanoseconds start, Nanoseconds end) {
        if (seen_ > 0 && start - recent_.back().end < kShortestPeriod) {
            Stretch &last = recent_.back();
            last.start = std::min(last.start, start);
            last.end = std::max(last.end, end);
            return;
        }
        std::rotate(recent_.begin(), recent_.begin() + 1, recent_.end());
        recent_.back() = {start, end};
        seen_ = std::min(seen_ + 1, static_cast<int>(recent_.size()));
        if (seen_ < static_cast<int>(recent_.size())) return;
        const Nanoseconds first = recent_[1].end - recent_[0].end;
        const Nanoseconds second = recent_[2].end - recent_[1].end;
        if (std::min(first, second) < kShortestPeriod || std::max(first, second) > kLongestPeriod ||
            std::llabs(first - second) > kTolerance) {
            return;
        }
        Line line;
        for (int i = 0; i < 3; ++i) line.Add(i, static_cast<double>(recent_[i].end - recent_[0].end));
        std::array<Stretch, 3> offsets {};
        for (int i = 0; i < 3; ++i) {
            const auto expected = recent_[0].end + static_cast<Nanoseconds>(std::llround(line.At(i)));
            offsets[i] = {recent_[i].start - expected, recent_[i].end - expected};
        }
        const Nanoseconds widest = static_cast<Nanoseconds>(line.slope()) / kPeriodsPerWindow - 2 * kJitter;
        Nanoseconds first_edge = offsets[0].start;
        Nanoseconds last_edge = offsets[0].start;
        for (const Stretch &offset : offsets) {
            if (offset.end - offset.start > widest) return;
            first_edge = std::min(first_edge, offset.start);
            last_edge = std::max(last_edge, offset.start);
        }
        if (last_edge - first_edge > widest) return;
        locked_ = true;
        origin_ = recent_[0].end;
        line_ = line;
        kept_count_ = 0;
        for (const Stretch &offset : offsets) Keep(offset);
        seen_ = 0;
    }

    void Follow(Nanoseconds start, Nanoseconds end) {
        const double periods = PeriodsAt(end);
        const Nanoseconds expected = Expected(periods);
        const Nanoseconds reach = kTolerance + Uncertainty(periods);
        if (reach >= period() / 4 || end < expected - reach || start > expected + reach) {
            // Off the rhythm: a stray stall, or one of a rhythm that has moved, which replaces
            // this one as soon as it shows.
            Gather(start, end);
            return;
        }
        // A stall at the edge of a window shows how far the stretch reaches, but not where its
        // middle is, as those of a probed stretch do.
        if (Probed(periods)) line_.Add(periods, static_cast<double>(end - origin_));
        const Nanoseconds now_expected = Expected(periods);
        Keep({start - now_expected, end - now_expected});
    }

    static bool Probed(double periods) {
        const auto number = static_cast<long long>(periods);
        return (number % kProbeEvery + kProbeEvery) % kProbeEvery == 0;
    }

    // `offsets`: a stall's span, measured from where the rhythm expects its stretch. What
    // matters for a pause is whether its wake-up falls in the stretch, so the window reaches
    // from the earliest to the latest planned wake-up that stalled: the second earliest and the
    // second latest of those kept, so that one stray stall among them does not widen it.
    void Keep(const Stretch &offsets) {
        kept_[kept_count_ % kKeptStalls] = offsets;
        ++kept_count_;
        const int kept = std::min(kept_count_, kKeptStalls);
        std::array<Nanoseconds, kKeptStalls> starts {};
        for (int i = 0; i < kept; ++i) starts[i] = kept_[i].start;
        std::sort(starts.begin(), starts.begin() + kept);
        const int edge = kept > 3 ? 1 : 0;
        first_ = starts[edge];
        last_ = starts[kept - 1 - edge];
    }

    std::array<Stretch, 3> recent_ {};  // the last stretches off the rhythm, or of no rhythm yet
    int seen_ = 0;
    bool locked_ = false;
    Nanoseconds origin_ = 0;  // the first stretch of the rhythm
    Line line_;
    std::array<Stretch, kKeptStalls> kept_ {};
    int kept_count_ = 0;
    Nanoseconds first_ = 0;   // where planned wake-ups stall, around where the line expects the
    Nanoseconds last_ = 0;    // end of a stretch
};

}  // namespace tirvo
