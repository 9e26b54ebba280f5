#include "line_work.h"

#include "word_lines.h"

namespace synth {

namespace {

class Counter {
public:
    void Dtr(bool high) { Change(dtr_, high, work_.dtr_changes); }
    void Rts(bool high) { Change(rts_, high, work_.rts_changes); }
    void Txd(bool high) { Change(txd_, high, work_.txd_changes); }
    void Pause() { ++work_.pauses; }
    const LineWork &work() const { return work_; }

private:
    static void Change(bool &level, bool high, int &changes) {
        if (level == high) return;
        level = high;
        ++changes;
    }

    bool dtr_ = false;
    bool rts_ = false;
    bool txd_ = false;
    LineWork work_;
};

}  // namespace

LineWork CountLineWork(const std::vector<CommandWord> &words) {
    Counter counter;
    for (const CommandWord word : words) ClockWord(static_cast<std::int32_t>(word), counter);
    return counter.work();
}

}  // namespace synth
