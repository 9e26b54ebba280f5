#include "synth/register_plan.h"

#include "synth/phase_word.h"
#include "synth/register_words.h"
#include "synth/tuning_word.h"

namespace synth {

void RegisterPlan::Forget() { *this = RegisterPlan(); }

void RegisterPlan::LoadedByPins(std::int32_t tuning_word) {
    known_ = true;
    held_[0] = tuning_word;
    at_output_ = 0;
    phase_at_output_ = 0;  // the pins choose phase register 0 as well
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
    for (const CommandWord word : Select(target, phase_at_output_)) words.push_back(word);
    return words;
}

std::vector<CommandWord> RegisterPlan::Select(int frequency_register, int phase_register) {
    std::vector<CommandWord> words{SelectWord(frequency_register, phase_register)};
    if (!by_bits_) words.push_back(kSelectByBits);
    at_output_ = frequency_register;
    phase_at_output_ = phase_register;
    by_bits_ = true;
    return words;
}

void RegisterPlan::LoadPhase(int phase_register, std::uint16_t phase_step, std::vector<CommandWord> &words) {
    for (const CommandWord word : PhaseLoadWords(phase_register, phase_step)) words.push_back(word);
    phase_held_[static_cast<std::size_t>(phase_register)] = phase_step;
}

int RegisterPlan::PhaseHolder(std::uint16_t phase_step) const {
    if (phase_held_[static_cast<std::size_t>(phase_at_output_)] == phase_step) return phase_at_output_;
    for (int r = 0; r < kPhaseRegisters; ++r) {
        if (phase_held_[static_cast<std::size_t>(r)] == phase_step) return r;
    }
    return -1;
}

std::vector<CommandWord> RegisterPlan::PreloadPhase(std::uint16_t phase_step) {
    std::vector<CommandWord> words;
    if (!known_ || PhaseHolder(phase_step) >= 0) return words;
    if (next_phase_load_ == phase_at_output_) next_phase_load_ = (next_phase_load_ + 1) % kPhaseRegisters;
    LoadPhase(next_phase_load_, phase_step, words);
    next_phase_load_ = (next_phase_load_ + 1) % kPhaseRegisters;
    return words;
}

std::vector<CommandWord> RegisterPlan::SwitchPhase(std::uint16_t phase_step) {
    std::vector<CommandWord> words;
    if (!known_) {
        for (int r = 0; r < kPhaseRegisters; ++r) LoadPhase(r, phase_step, words);
        return words;
    }
    words = PreloadPhase(phase_step);
    // Once the choice is the select word's, a register at the output that holds the step needs
    // no word at all.
    const int target = PhaseHolder(phase_step);
    if (target == phase_at_output_ && by_bits_) return words;
    for (const CommandWord word : Select(at_output_, target)) words.push_back(word);
    return words;
}

std::vector<CommandWord> RegisterPlan::PreloadBoth(std::int32_t tuning_word, std::uint16_t phase_step) {
    std::vector<CommandWord> words = Preload(tuning_word);
    for (const CommandWord word : PreloadPhase(phase_step)) words.push_back(word);
    return words;
}

std::vector<CommandWord> RegisterPlan::SwitchBoth(std::int32_t tuning_word, std::uint16_t phase_step) {
    std::vector<CommandWord> words = PreloadBoth(tuning_word, phase_step);
    const int frequency_target = held_[static_cast<std::size_t>(at_output_)] == tuning_word ? at_output_ : Idle();
    for (const CommandWord word : Select(frequency_target, PhaseHolder(phase_step))) words.push_back(word);
    return words;
}

}  // namespace synth
