#include "synth/line_work.h"

#include "synth/module_wiring.h"
#include "synth/word_lines.h"

namespace synth {

namespace {

// Each pin's change on the line the module wires it to, counted where the line's level changes.
class Counter {
public:
    void Set(ChipPin pin, bool level) {
        const Wire &wire = WireOfPin(pin);
        const bool line_level = level != wire.inverted;
        const int line = static_cast<int>(wire.line);
        if (levels_[line] == line_level) return;
        levels_[line] = line_level;
        ++*Changes(wire.line);
    }
    void Pause() { ++work_.pauses; }
    const LineWork &work() const { return work_; }
    // A counter of nothing yet, with the lines where this one left them.
    Counter From() const {
        Counter counter;
        for (int line = 0; line < 3; ++line) counter.levels_[line] = levels_[line];
        return counter;
    }

private:
    int *Changes(PortLine line) {
        switch (line) {
        case PortLine::kDtr: return &work_.dtr_changes;
        case PortLine::kRts: return &work_.rts_changes;
        case PortLine::kTxd: break;
        }
        return &work_.txd_changes;
    }

    bool levels_[3] = {false, false, false};
    LineWork work_;
};

}  // namespace

LineWork CountLineWork(const std::vector<CommandWord> &words, const std::vector<CommandWord> &before) {
    Counter lines;
    for (const CommandWord word : before) ClockWord(static_cast<std::int32_t>(word), lines);
    Counter counter = lines.From();
    for (const CommandWord word : words) ClockWord(static_cast<std::int32_t>(word), counter);
    return counter.work();
}

}  // namespace synth
