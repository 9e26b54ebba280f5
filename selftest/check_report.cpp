#include "selftest/check_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "synth/line_work.h"
#include "synth/word_lines.h"
#include "synth/word_sequences.h"

namespace selftest {

namespace {

constexpr const char *kPlugPins = "(pins 2\u20133, 7\u20138, 4\u20136\u20131)";

std::string Fixed(double value, int decimals) {
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

int DecimalsFor(double milliseconds) { return milliseconds < 1 ? 3 : milliseconds < 10 ? 2 : milliseconds < 100 ? 1 : 0; }

const char *PatternName(Pattern pattern) {
    switch (pattern) {
    case Pattern::kDtrAlone:
        return "DTR";
    case Pattern::kRtsAlone:
        return "RTS";
    case Pattern::kTogether:
        return "DTR and RTS together";
    case Pattern::kRtsWithDtrOn:
        return "RTS with DTR on";
    case Pattern::kBreak:
        break;
    }
    return "TXD (a break)";
}

const Following *Find(const CheckResult &result, Pattern pattern, Input input) {
    for (const Following &following : result.followings) {
        if (following.pattern == pattern && following.input == input) return &following;
    }
    return nullptr;
}

bool IsLevel(Input input) { return input != Input::kReceivedBreak; }

bool Follows(const CheckResult &result, Pattern pattern, Input input) {
    const Following *following = Find(result, pattern, input);
    return following != nullptr && following->Follows();
}

bool RtsAloneFollows(const CheckResult &result) {
    return Follows(result, Pattern::kRtsAlone, Input::kCts) && Follows(result, Pattern::kRtsWithDtrOn, Input::kCts);
}

// The median cost of a change of each line, where every pattern that a word's change of it
// stands for followed: RTS changes while DTR is on, within a word.
struct LineCosts {
    double dtr_ms;
    double rts_ms;
    double txd_ms;
};

std::optional<LineCosts> MeasuredCosts(const CheckResult &result) {
    const Following *dtr = Find(result, Pattern::kDtrAlone, Input::kDsr);
    const Following *rts = Find(result, Pattern::kRtsWithDtrOn, Input::kCts);
    const Following *txd = Find(result, Pattern::kBreak, Input::kReceivedBreak);
    for (const Following *following : {dtr, rts, txd}) {
        if (following == nullptr || !following->Follows()) return std::nullopt;
    }
    return LineCosts{SpreadOf(dtr->costs_ms).median_ms, SpreadOf(rts->costs_ms).median_ms,
                     SpreadOf(txd->costs_ms).median_ms};
}

double SequenceMilliseconds(const synth::LineWork &work, const LineCosts &costs) {
    return work.dtr_changes * costs.dtr_ms + work.rts_changes * costs.rts_ms + work.txd_changes * costs.txd_ms +
           work.pauses * synth::kPauseMilliseconds;
}

// The start-up as the port session sends it, and a change from its frequency to the next one the
// chip makes (the tuning word one step up): the idle register loaded, then one select word.
std::string LoadLine(const CheckOutcome &outcome, const LineCosts &costs) {
    synth::RegisterPlan plan;
    const std::vector<synth::CommandWord> start_up =
        synth::SessionStartUpWords(plan, outcome.kilohertz, outcome.clock_khz);
    const std::vector<synth::CommandWord> load =
        plan.Switch(synth::TuningWord(outcome.kilohertz, outcome.clock_khz) + 1);
    const synth::LineWork start_up_work = synth::CountLineWork(start_up);
    const synth::LineWork work = synth::CountLineWork(load, start_up);
    return "On " + outcome.port + " a frequency load (" + std::to_string(load.size()) + " words: " +
           std::to_string(work.dtr_changes + work.rts_changes + work.txd_changes) + " line changes and " +
           std::to_string(work.pauses) + " pauses of " + Fixed(synth::kPauseMilliseconds, 1) + " ms) takes about " +
           MillisecondsText(SequenceMilliseconds(work, costs)) + ", the start-up (" + std::to_string(start_up.size()) +
           " words) about " + MillisecondsText(SequenceMilliseconds(start_up_work, costs)) +
           ", at the median costs above (a TXD change counted at its break's)";
}

// Whether no input followed anything, and what they showed: all off, all on.
enum class Silence { kNone, kAllOff, kAllOn, kUnreadable };

Silence SilenceOf(const CheckResult &result) {
    bool any_readable = false;
    bool all_off = true;
    bool all_on = true;
    for (const Following &following : result.followings) {
        if (following.followed > 0) return Silence::kNone;
        if (!following.unreadable.empty()) continue;
        any_readable = true;
        if (following.seen_on) all_off = false;
        if (IsLevel(following.input) && following.seen_off) all_on = false;
    }
    if (!any_readable) return Silence::kUnreadable;
    if (all_off) return Silence::kAllOff;
    if (all_on) return Silence::kAllOn;
    return Silence::kNone;
}

std::string FirstUnreadable(const CheckResult &result) {
    for (const Following &following : result.followings) {
        if (!following.unreadable.empty()) return following.unreadable;
    }
    return {};
}

}  // namespace

std::string MillisecondsText(double milliseconds) {
    if (milliseconds >= 1000) return Fixed(milliseconds / 1000, milliseconds < 10000 ? 2 : 1) + " s";
    return Fixed(milliseconds, DecimalsFor(milliseconds)) + " ms";
}

std::string FollowingLine(const Following &following) {
    std::string line = std::string(PatternName(following.pattern)) + " \u2192 " + InputName(following.input) + ": ";
    if (!following.unreadable.empty()) return line + "cannot be read: " + following.unreadable;
    if (following.Follows()) {
        const CostSpread spread = SpreadOf(following.costs_ms);
        const int decimals = DecimalsFor(spread.median_ms);
        return line + "follows, " + Fixed(spread.median_ms, decimals) + " ms a change (" + Fixed(spread.least_ms, decimals) +
               " to " + Fixed(spread.most_ms, decimals) + ")";
    }
    if (following.followed > 0) {
        return line + "follows only " + std::to_string(following.followed) + " of " + std::to_string(following.changes) +
               " changes";
    }
    const bool level = IsLevel(following.input);
    if (!level) return line + "does not follow (no break comes back)";
    if (following.seen_on && !following.seen_off) return line + "does not follow (" + InputName(following.input) + " stays on)";
    return line + "does not follow (" + std::string(InputName(following.input)) + " stays off)";
}

CheckTelling TellOutcome(const CheckOutcome &outcome) {
    CheckTelling telling;
    telling.status = 1;
    const CheckResult &result = outcome.result;
    if (result.stopped) {
        telling.lines.push_back("stopped before the check was done");
        return telling;
    }
    switch (SilenceOf(result)) {
    case Silence::kAllOff:
        telling.lines.push_back("nothing comes back: is a loopback plug on " + outcome.port + "? " + kPlugPins);
        return telling;
    case Silence::kAllOn:
        telling.lines.push_back("the inputs are on whatever the outputs do: " + outcome.port +
                                " has no loopback plug " + kPlugPins + ", or its inputs are held on");
        return telling;
    case Silence::kUnreadable:
        telling.lines.push_back(outcome.port + " cannot be checked: " + FirstUnreadable(result));
        return telling;
    case Silence::kNone:
        break;
    }
    std::vector<std::string> not_following;
    for (const Following &following : result.followings) {
        telling.lines.push_back(FollowingLine(following));
        if (!following.Follows()) {
            not_following.push_back(std::string(PatternName(following.pattern)) + " \u2192 " + InputName(following.input));
        }
    }
    if (outcome.other_way_result) {
        // What the other way changes: the lines set alone.
        for (const Following &following : outcome.other_way_result->followings) {
            const bool alone = following.pattern == Pattern::kRtsAlone || following.pattern == Pattern::kRtsWithDtrOn ||
                               (following.pattern == Pattern::kDtrAlone && following.input == Input::kDsr);
            if (alone) telling.lines.push_back("with " + outcome.other_way + ": " + FollowingLine(following));
        }
        const bool dtr_follows = Follows(result, Pattern::kDtrAlone, Input::kDsr);
        if (dtr_follows && !RtsAloneFollows(result) && RtsAloneFollows(*outcome.other_way_result)) {
            telling.lines.push_back("A change of RTS alone does not come back with " + outcome.way + ", but does with " +
                                    outcome.other_way + ": give the port as " + outcome.other_way_port);
        }
    }
    if (const std::optional<LineCosts> costs = MeasuredCosts(result)) telling.lines.push_back(LoadLine(outcome, *costs));
    if (not_following.empty()) {
        telling.status = 0;
        telling.lines.push_back("every line follows");
    } else {
        std::string named;
        for (std::size_t i = 0; i < not_following.size(); ++i) named += (i == 0 ? "" : ", ") + not_following[i];
        telling.lines.push_back("does not follow: " + named);
    }
    return telling;
}

}  // namespace selftest
