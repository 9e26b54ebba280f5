#include "selftest/line_check.h"

#include <algorithm>

namespace selftest {

namespace {

struct PatternLines {
    std::vector<Output> changed;
    bool dtr_held_on = false;
    std::vector<Input> watched;
};

PatternLines LinesOf(Pattern pattern) {
    switch (pattern) {
    case Pattern::kDtrAlone:
        return {{Output::kDtr}, false, {Input::kDsr, Input::kDcd}};
    case Pattern::kRtsAlone:
        return {{Output::kRts}, false, {Input::kCts}};
    case Pattern::kTogether:
        return {{Output::kDtr, Output::kRts}, false, {Input::kDsr, Input::kDcd, Input::kCts}};
    case Pattern::kRtsWithDtrOn:
        return {{Output::kRts}, true, {Input::kCts}};
    case Pattern::kBreak:
        break;
    }
    return {{Output::kTxd}, false, {Input::kReceivedBreak}};
}

// One pattern's run: its inputs' followings, in the order it watches them.
class PatternRun {
public:
    PatternRun(LoopbackLines &lines, Pattern pattern) : lines_(lines), pattern_(pattern), plan_(LinesOf(pattern)) {
        for (const Input input : plan_.watched) {
            Following following;
            following.pattern = pattern;
            following.input = input;
            followings_.push_back(following);
        }
        watching_.assign(plan_.watched.size(), true);
        misses_in_a_row_.assign(plan_.watched.size(), 0);
    }

    // Gives false when stopped.
    bool Run(int changes) {
        // A first reading of each input: whether it can be read at all, and for RXD the start of
        // the watch for breaks. Where none can be, no line is changed.
        for (std::size_t i = 0; i < followings_.size(); ++i) Read(i);
        if (std::none_of(watching_.begin(), watching_.end(), [](bool watching) { return watching; })) return true;
        lines_.Set(Output::kTxd, false);
        lines_.Set(Output::kRts, false);
        lines_.Set(Output::kDtr, plan_.dtr_held_on);
        if (!Settle()) return false;
        for (int change = 0; change < changes; ++change) {
            if (std::none_of(watching_.begin(), watching_.end(), [](bool watching) { return watching; })) break;
            const bool on = pattern_ == Pattern::kBreak || change % 2 == 0;
            if (!Change(on)) return false;
        }
        return true;
    }

    std::vector<Following> &followings() { return followings_; }

private:
    // The reading of input i, counted among what it showed; an input that cannot be read is no
    // longer watched.
    std::optional<bool> Read(std::size_t i) {
        const std::optional<bool> level = lines_.Read(plan_.watched[i]);
        if (!level) {
            followings_[i].unreadable = lines_.Unreadable();
            watching_[i] = false;
            return level;
        }
        (*level ? followings_[i].seen_on : followings_[i].seen_off) = true;
        return level;
    }

    // Waits until the levels inputs show the pattern's starting levels (all off), as a slow line
    // may still carry the last pattern's changes; for at most one change's time.
    bool Settle() {
        if (pattern_ == Pattern::kBreak) return true;
        const double start = lines_.Now();
        for (;;) {
            bool settled = true;
            for (std::size_t i = 0; i < followings_.size(); ++i) {
                if (!watching_[i]) continue;
                const std::optional<bool> level = lines_.Read(plan_.watched[i]);
                settled = settled && level.has_value() && !*level;
            }
            if (settled || lines_.Now() - start > kChangeTimeoutMs) return true;
            if (lines_.Stopped()) return false;
            lines_.Rest();
        }
    }

    bool Change(bool on) {
        if (lines_.Stopped()) return false;
        std::vector<std::size_t> pending;
        for (std::size_t i = 0; i < followings_.size(); ++i) {
            if (watching_[i]) pending.push_back(i);
        }
        for (const std::size_t i : pending) ++followings_[i].changes;
        // An input that shows the new level already cannot show the change: it missed the last
        // one, or does not follow at all; it is not waited for.
        std::vector<std::size_t> missed;
        for (auto i = pending.begin(); i != pending.end();) {
            const std::optional<bool> level = Read(*i);
            if (!level) {
                --followings_[*i].changes;
                i = pending.erase(i);
            } else if (*level == on && pattern_ != Pattern::kBreak) {
                missed.push_back(*i);
                i = pending.erase(i);
            } else {
                ++i;
            }
        }
        const double start = lines_.Now();
        for (const Output line : plan_.changed) lines_.Set(line, on);
        bool stopped = false;
        while (!pending.empty()) {
            for (auto i = pending.begin(); i != pending.end();) {
                const std::optional<bool> level = Read(*i);
                if (!level) {
                    --followings_[*i].changes;  // not a change it could have shown
                    i = pending.erase(i);
                } else if (*level == on) {
                    followings_[*i].costs_ms.push_back(lines_.Now() - start);
                    ++followings_[*i].followed;
                    misses_in_a_row_[*i] = 0;
                    i = pending.erase(i);
                } else {
                    ++i;
                }
            }
            if (pending.empty() || lines_.Now() - start > kChangeTimeoutMs) break;
            if (lines_.Stopped()) {
                stopped = true;
                break;
            }
            lines_.Rest();
        }
        pending.insert(pending.end(), missed.begin(), missed.end());
        for (const std::size_t i : pending) {
            if (stopped) {
                --followings_[i].changes;  // cut short, neither followed nor missed
            } else if (++misses_in_a_row_[i] >= kMissesToGiveUp) {
                watching_[i] = false;
            }
        }
        if (pattern_ == Pattern::kBreak) lines_.Set(Output::kTxd, false);
        return !stopped;
    }

    LoopbackLines &lines_;
    Pattern pattern_;
    PatternLines plan_;
    std::vector<Following> followings_;
    std::vector<bool> watching_;
    std::vector<int> misses_in_a_row_;
};

}  // namespace

const char *OutputName(Output line) {
    switch (line) {
    case Output::kDtr:
        return "DTR";
    case Output::kRts:
        return "RTS";
    case Output::kTxd:
        break;
    }
    return "TXD";
}

const char *InputName(Input input) {
    switch (input) {
    case Input::kCts:
        return "CTS";
    case Input::kDsr:
        return "DSR";
    case Input::kDcd:
        return "DCD";
    case Input::kReceivedBreak:
        break;
    }
    return "RXD";
}

std::vector<Pattern> AllPatterns() {
    return {Pattern::kDtrAlone, Pattern::kRtsAlone, Pattern::kTogether, Pattern::kRtsWithDtrOn, Pattern::kBreak};
}

std::vector<Pattern> ModemLinePatterns() {
    return {Pattern::kDtrAlone, Pattern::kRtsAlone, Pattern::kTogether, Pattern::kRtsWithDtrOn};
}

CheckResult RunCheck(LoopbackLines &lines, const std::vector<Pattern> &patterns, int changes) {
    CheckResult result;
    for (const Pattern pattern : patterns) {
        PatternRun run(lines, pattern);
        const bool finished = run.Run(changes);
        for (Following &following : run.followings()) result.followings.push_back(std::move(following));
        if (!finished) {
            result.stopped = true;
            break;
        }
    }
    // Every line left off, as the opening left it.
    lines.Set(Output::kTxd, false);
    lines.Set(Output::kRts, false);
    lines.Set(Output::kDtr, false);
    return result;
}

CostSpread SpreadOf(std::vector<double> costs_ms) {
    std::sort(costs_ms.begin(), costs_ms.end());
    const std::size_t n = costs_ms.size();
    const double median = n % 2 == 1 ? costs_ms[n / 2] : (costs_ms[n / 2 - 1] + costs_ms[n / 2]) / 2;
    return {costs_ms.front(), median, costs_ms.back()};
}

}  // namespace selftest
