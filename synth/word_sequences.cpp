#include "synth/word_sequences.h"

namespace synth {

namespace {

std::vector<CommandWord> LoadWords(double kilohertz, double clock_khz, bool with_reset) {
    // The whole tuning word is worked out before the first word.
    const auto load_words = FrequencyLoadWords(SplitTuningWord(TuningWord(kilohertz, clock_khz)));
    std::vector<CommandWord> words;
    words.reserve(7);
    if (with_reset) words.push_back(kEnterReset);
    for (const CommandWord word : load_words) words.push_back(word);
    words.push_back(kSyncSelectClear);
    return words;
}

}  // namespace

std::vector<CommandWord> FrequencyChangeWords(double kilohertz, double clock_khz) {
    return LoadWords(kilohertz, clock_khz, false);
}

std::vector<CommandWord> StartUpWords(double kilohertz, double clock_khz, bool run) {
    std::vector<CommandWord> words = LoadWords(kilohertz, clock_khz, true);
    words.push_back(run ? kRun : kHold);
    return words;
}

std::vector<CommandWord> SessionStartUpWords(RegisterPlan &plan, double kilohertz, double clock_khz, bool run) {
    const std::int32_t tuning_word = TuningWord(kilohertz, clock_khz);
    std::vector<CommandWord> words = StartUpWords(kilohertz, clock_khz, run);
    plan.LoadedByPins(tuning_word);
    const std::vector<CommandWord> handing = plan.Switch(tuning_word);
    words.insert(words.end(), handing.begin(), handing.end());
    return words;
}

}  // namespace synth
