// The two frequency registers as the words sent so far leave them, and the words of a clean
// step from there: the new tuning word goes into the register that is not at the output, and one
// select word switches the output to it, so that the output goes from the old frequency to the
// new at once and never passes through another.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "synth/command_words.h"

namespace synth {

class RegisterPlan {
public:
    // Nothing known of the chip: a new opening.
    void Forget();
    // InitSynthesizer went out: register 0 holds the tuning word and is at the output, the pins
    // choosing (kSyncSelectClear).
    void LoadedByPins(std::int32_t tuning_word);
    bool Known() const { return known_; }

    // The words that leave the tuning word in the register not at the output, so that the step
    // to it is one word: none when either register holds it already. For a known chip only.
    std::vector<CommandWord> Preload(std::int32_t tuning_word);
    // The words that put the tuning word at the output: a load of the idle register where
    // neither holds it, then the select word; the first after the pins chose also hands the
    // choice to the select word's bits (kSelectByBits), which is then the word that switches.
    std::vector<CommandWord> Switch(std::int32_t tuning_word);

private:
    int Idle() const { return 1 - at_output_; }
    void Load(int frequency_register, std::int32_t tuning_word, std::vector<CommandWord> &words);

    bool known_ = false;
    std::array<std::optional<std::int32_t>, 2> held_;
    int at_output_ = 0;
    bool by_bits_ = false;
};

}  // namespace synth
