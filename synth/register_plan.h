// The two frequency registers and the four phase registers as the words sent so far leave them,
// and the words of a clean step from there: the new tuning word or phase goes into a register that
// is not at the output, and one select word switches the output to it, so that the output goes
// from the old frequency or phase to the new at once and never passes through another. A step of
// both switches both with the same select word.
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

    // The words that leave the phase step in a phase register not at the output, none when a
    // register holds it already. For a known chip only.
    std::vector<CommandWord> PreloadPhase(std::uint16_t phase_step);
    // The words that put the phase step at the output. On a known chip: a load of a phase register
    // not at the output where none holds it, then the select word, which keeps the frequency
    // register at the output. On a chip not known (an opening that programmed nothing) the step
    // goes into all four phase registers, with no select word: whichever register the chip puts
    // out takes it at the one word that loads it, and the registers are known from then on.
    std::vector<CommandWord> SwitchPhase(std::uint16_t phase_step);
    // A step of both: each loaded where no register holds it, then one select word for both.
    std::vector<CommandWord> PreloadBoth(std::int32_t tuning_word, std::uint16_t phase_step);
    std::vector<CommandWord> SwitchBoth(std::int32_t tuning_word, std::uint16_t phase_step);

private:
    int Idle() const { return 1 - at_output_; }
    void Load(int frequency_register, std::int32_t tuning_word, std::vector<CommandWord> &words);
    void LoadPhase(int phase_register, std::uint16_t phase_step, std::vector<CommandWord> &words);
    // The phase register that holds the step, else -1.
    int PhaseHolder(std::uint16_t phase_step) const;
    std::vector<CommandWord> Select(int frequency_register, int phase_register);

    bool known_ = false;
    std::array<std::optional<std::int32_t>, 2> held_;
    int at_output_ = 0;
    bool by_bits_ = false;
    // The phase registers are known apart from the frequency registers: the window's loads and
    // the chip's reset leave them as they are.
    std::array<std::optional<std::uint16_t>, 4> phase_held_;
    int phase_at_output_ = 0;
    int next_phase_load_ = 1;  // the idle phase registers are loaded in turn
};

}  // namespace synth
