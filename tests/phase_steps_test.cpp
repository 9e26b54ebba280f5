// The phase: angles to the phase register's steps, the words that load the phase registers, and
// the clean steps of the register plan played into the virtual synthesizer, which tells after
// each word what the output makes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include "synth/phase_word.h"
#include "synth/register_plan.h"
#include "synth/tuning_word.h"
#include "tirvo/chip/synthesizer.h"

namespace {

struct AngleCase {
    const char *name;
    double degrees;
    std::uint16_t step;
};

void PrintTo(const AngleCase &c, std::ostream *os) { *os << c.name; }

class Angles : public testing::TestWithParam<AngleCase> {};

TEST_P(Angles, WrapModulo360ToTheNearestStep) { EXPECT_EQ(synth::PhaseStep(GetParam().degrees), GetParam().step); }

INSTANTIATE_TEST_SUITE_P(
    Steps, Angles,
    testing::Values(AngleCase{"Zero", 0, 0}, AngleCase{"Quarter", 90, 1024}, AngleCase{"Half", 180, 2048},
                    AngleCase{"MinusQuarter", -90, 3072}, AngleCase{"FullTurnIsZero", 360, 0},
                    AngleCase{"TwoTurnsAndAQuarter", 810, 1024},
                    // 4095.9 steps: the nearest is the full turn, which is 0 again.
                    AngleCase{"JustBelow360", 359.99, 0}, AngleCase{"TinyBelowZero", -1e-300, 0},
                    AngleCase{"LastStep", 360.0 * 4095 / 4096, 4095},
                    // Half a step and less rounds down, more rounds up.
                    AngleCase{"JustBelowHalfAStep", 360.0 / 8192 * 0.99, 0}, AngleCase{"JustAboveHalfAStep", 360.0 / 8192 * 1.01, 1},
                    // 3.6e20 is exactly 1e18 turns, and its steps would not fit a long before the wrap.
                    AngleCase{"HugeWholeTurns", 3.6e20, 0}, AngleCase{"HugeWholeTurnsBelowZero", -3.6e20, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PhaseWords, DeferTheLowByteThenWriteBits11To8AtTheRegistersAddresses) {
    EXPECT_EQ(synth::PhaseLoadWords(0, 0x400), (std::array<synth::CommandWord, 2>{0x1800, 0x0904}));
    EXPECT_EQ(synth::PhaseLoadWords(3, 0xABC), (std::array<synth::CommandWord, 2>{0x1EBC, 0x0F0A}));
    EXPECT_DOUBLE_EQ(synth::PhaseDegrees(1024), 90.0);
}

// The plan's words on the virtual chip: after each word the frequency and the phase at the
// output, so that a step shows every state the output passed through.
struct Seen {
    std::optional<std::uint32_t> tuning_word;
    std::optional<std::uint16_t> phase;
    bool operator==(const Seen &other) const { return tuning_word == other.tuning_word && phase == other.phase; }
};

void PrintTo(const Seen &seen, std::ostream *os) {
    *os << "{" << (seen.tuning_word ? std::to_string(*seen.tuning_word) : "?") << ", "
        << (seen.phase ? std::to_string(*seen.phase) : "?") << "}";
}

class OnTheChip {
public:
    std::vector<Seen> Play(const std::vector<synth::CommandWord> &words) {
        std::vector<Seen> seen;
        for (const synth::CommandWord word : words) {
            chip_.Take(word);
            seen.push_back({chip_.output().tuning_word, chip_.output().phase});
        }
        return seen;
    }
    // The window's way: InitSynthesizer's words, register 0 loaded with the pins choosing.
    void StartAt(double kilohertz) {
        const std::int32_t tuning_word = synth::TuningWord(kilohertz);
        Play({synth::kEnterReset});
        Play(Load0(tuning_word));
        Play({synth::kSyncSelectClear, synth::kRun});
        plan.LoadedByPins(tuning_word);
    }
    static std::vector<synth::CommandWord> Load0(std::int32_t tuning_word) {
        const synth::TuningBytes bytes = synth::SplitTuningWord(tuning_word);
        return {static_cast<synth::CommandWord>(0x3000 + bytes.byte0), static_cast<synth::CommandWord>(0x2100 + bytes.byte1),
                static_cast<synth::CommandWord>(0x3200 + bytes.byte2), static_cast<synth::CommandWord>(0x2300 + bytes.byte3)};
    }
    const chip::Synthesizer &chip() const { return chip_; }

    synth::RegisterPlan plan;

private:
    chip::Synthesizer chip_;
};

// Every state after the first that differs from it is the last: the step went from the old to
// the new at one word.
void ExpectOneChange(const std::vector<Seen> &seen, const Seen &before, const Seen &after) {
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), after);
    bool changed = false;
    for (const Seen &state : seen) {
        if (changed) EXPECT_EQ(state, after);
        else if (!(state == before)) {
            EXPECT_EQ(state, after) << "the output passed through another state";
            changed = true;
        }
    }
}

const std::int32_t k100 = synth::TuningWord(100);
const std::int32_t k200 = synth::TuningWord(200);

TEST(PhaseSteps, OnAKnownChipTheIdleRegisterThenOneSelectWord) {
    OnTheChip module;
    module.StartAt(100);
    module.Play(module.plan.Switch(k100));  // the choice handed to the select word
    const Seen before{k100, std::nullopt};  // phase register 0 never loaded
    const std::vector<synth::CommandWord> words = module.plan.SwitchPhase(synth::PhaseStep(90));
    EXPECT_EQ(words.size(), 3u);
    ExpectOneChange(module.Play(words), before, {k100, 1024});
    // Back and forth between two phases that registers hold: one word each, and none for the
    // phase already at the output.
    module.Play(module.plan.SwitchPhase(synth::PhaseStep(180)));
    EXPECT_EQ(module.plan.SwitchPhase(synth::PhaseStep(90)).size(), 1u);
    EXPECT_EQ(module.plan.SwitchPhase(synth::PhaseStep(90)).size(), 0u);
}

// The chosen phase register stays through frequency steps: a select word that chose phase
// register 0 again would put out another phase.
TEST(PhaseSteps, AFrequencyStepKeepsThePhase) {
    OnTheChip module;
    module.StartAt(100);
    module.Play(module.plan.Switch(k100));
    module.Play(module.plan.SwitchPhase(synth::PhaseStep(45)));
    const Seen before{k100, 512};
    ExpectOneChange(module.Play(module.plan.Switch(k200)), before, {k200, 512});
    ExpectOneChange(module.Play(module.plan.Switch(k100)), {k200, 512}, {k100, 512});
    EXPECT_EQ(chip::DescribeOutput(module.chip().output()).find("at phase 45.000 degrees (0x200)") != std::string::npos,
              true)
        << chip::DescribeOutput(module.chip().output());
}

// Phase keying by list: both loaded ahead, then the frequency and the phase change on one word.
TEST(PhaseSteps, AStepOfBothSwitchesBothWithOneWord) {
    OnTheChip module;
    module.StartAt(100);
    module.Play(module.plan.SwitchBoth(k100, synth::PhaseStep(0)));
    const std::vector<synth::CommandWord> preload = module.plan.PreloadBoth(k200, synth::PhaseStep(180));
    EXPECT_EQ(preload.size(), 6u);
    EXPECT_EQ(module.Play(preload).back(), (Seen{k100, 0}));
    const std::vector<synth::CommandWord> step = module.plan.SwitchBoth(k200, synth::PhaseStep(180));
    EXPECT_EQ(step.size(), 1u);
    EXPECT_EQ(module.Play(step).back(), (Seen{k200, 2048}));
    // Back to the first: both still held, one word.
    EXPECT_EQ(module.plan.PreloadBoth(k100, synth::PhaseStep(0)).size(), 0u);
    EXPECT_EQ(module.Play(module.plan.SwitchBoth(k100, synth::PhaseStep(0))).back(), (Seen{k100, 0}));
}

// After an opening that programmed nothing, the registers at the output are not known: every
// phase register takes the angle, and whichever the chip puts out changes once, at its own word.
TEST(PhaseSteps, OnAChipNotKnownEveryPhaseRegisterTakesTheAngle) {
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE(chosen);
        OnTheChip module;
        // What another run left: phase register `chosen` at the output, holding step 100.
        module.StartAt(100);
        const std::array<synth::CommandWord, 2> load = synth::PhaseLoadWords(chosen, 100);
        module.Play({synth::SelectWord(0, chosen), synth::kSelectByBits, load[0], load[1]});
        synth::RegisterPlan fresh;
        const std::vector<synth::CommandWord> words = fresh.SwitchPhase(synth::PhaseStep(90));
        EXPECT_EQ(words.size(), 8u);
        ExpectOneChange(module.Play(words), {k100, 100}, {k100, 1024});
    }
}

}  // namespace
