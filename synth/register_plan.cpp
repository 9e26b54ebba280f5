#include "synth/register_plan.h"

#include "synth/register_words.h"
#include "synth/tuning_word.h"

namespace synth {

void RegisterPlan::Forget() { *this = RegisterPlan(); }

void RegisterPlan::LoadedByPins(std::int32_t tuning_word) {
    known_ = true;
    held_[0] = tuning_word;
    at_output_ = 0;
    by_bits_ = false;
}

void RegisterPlan::Load(int frequency_register, std::int32_t tuning_word, std::vector<CommandWord> &words) {
    for (const CommandWord word : RegisterLoadWords(frequency_register, SplitTuningWord(tuning_word))) words.push_back(word);
    held_[static_cast<std::size_t>(frequency_register)] = tuning_word;
}

std::vector<CommandWord> RegisterPlan::Preload(std::int32_t tuning_word) {
    std::vector<CommandWord> words;
    if (!known_ || held_[0] == tuning_word || held_[1] == tuning_word) return words;
    Load(Idle(), tuning_word, words);
    return words;
}

std::vector<CommandWord> RegisterPlan::Switch(std::int32_t tuning_word) {
    std::vector<CommandWord> words = Preload(tuning_word);
    const int target = held_[static_cast<std::size_t>(at_output_)] == tuning_word ? at_output_ : Idle();
    words.push_back(SelectWord(target));
    if (!by_bits_) words.push_back(kSelectByBits);
    at_output_ = target;
    by_bits_ = true;
    return words;
}

}  // namespace synth
