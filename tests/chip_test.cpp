// The synthesizer chip as the virtual synthesizer port models it: its serial input and its
// command set.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/support/frequency_words.h"
#include "tirvo/chip/serial_interface.h"
#include "tirvo/chip/synthesizer.h"

namespace {

using chip::FrameEvent;
using chip::SerialInterface;
using chip::Synthesizer;

// Clocks `bits` bits of `word` (from bit 15 down) into a frame, then ends the frame.
std::vector<FrameEvent> ClockFrame(SerialInterface &input, std::uint16_t word, int bits) {
    std::vector<FrameEvent> events;
    auto keep = [&](const std::optional<FrameEvent> &event) {
        if (event) events.push_back(*event);
    };
    keep(input.SetFrame(true));
    for (int i = 0; i < bits; ++i) {
        input.SetData(((word >> ((15 - i) & 15)) & 1) != 0);
        keep(input.SetClock(true));
        input.SetData(!(((word >> ((15 - i) & 15)) & 1) != 0));  // changing data while high has no effect
        keep(input.SetClock(false));
    }
    keep(input.SetFrame(false));
    return events;
}

struct FrameCase {
    const char *name;
    int bits;
    std::vector<FrameEvent::Kind> kinds;
};

void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }

class Frames : public testing::TestWithParam<FrameCase> {};

TEST_P(Frames, GiveAWordAtTheSixteenthRiseAndTellOtherLengths) {
    SerialInterface input;
    const std::vector<FrameEvent> events = ClockFrame(input, 0x306E, GetParam().bits);
    std::vector<FrameEvent::Kind> kinds;
    for (const FrameEvent &event : events) {
        kinds.push_back(event.kind);
        if (event.kind == FrameEvent::Kind::kWord) {
            EXPECT_EQ(event.word, 0x306E);
        } else {
            EXPECT_EQ(event.bits, GetParam().bits);
        }
    }
    EXPECT_EQ(kinds, GetParam().kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, Frames,
    testing::Values(FrameCase{"sixteen", 16, {FrameEvent::Kind::kWord}},
                    FrameCase{"none", 0, {FrameEvent::Kind::kShortFrame}},
                    FrameCase{"fifteen", 15, {FrameEvent::Kind::kShortFrame}},
                    FrameCase{"seventeen", 17, {FrameEvent::Kind::kWord, FrameEvent::Kind::kLongFrame}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SerialInput, IgnoresClocksOutsideAFrameAndStartsEachFrameAfresh) {
    SerialInterface input;
    input.SetData(true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(input.SetClock(true));
        EXPECT_FALSE(input.SetClock(false));
    }
    ClockFrame(input, 0xFFFF, 7);  // a short frame leaves nothing behind
    const std::vector<FrameEvent> events = ClockFrame(input, 0x8001, 16);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].word, 0x8001);
}

TEST(SerialInput, AFrameThatBeginsWithTheClockHighWaitsForTheNextRise) {
    SerialInterface input;
    input.SetClock(true);
    input.SetFrame(true);
    input.SetData(true);
    EXPECT_FALSE(input.SetClock(true));  // still high: no rise
    EXPECT_EQ(input.BitsInFrame(), 0);
}

constexpr double kStepKhz = 50000.0 / 4294967296.0;

const std::vector<std::uint16_t> &kStartUp = testsupport::kInit100Words;
const std::vector<std::uint16_t> &kSet200 = testsupport::WordsFor(200).set_words;

std::vector<std::uint16_t> Join(std::vector<std::uint16_t> first, const std::vector<std::uint16_t> &second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct CommandCase {
    const char *name;
    std::vector<std::uint16_t> words;
    std::optional<std::uint32_t> tuning_word;  // nullopt: not loaded
    std::optional<bool> running;               // nullopt: sleep, reset and clear never set
    const char *last_meaning;                  // a part of the last word's meaning
};

void PrintTo(const CommandCase &c, std::ostream *os) { *os << c.name; }

class Commands : public testing::TestWithParam<CommandCase> {};

TEST_P(Commands, LeaveTheChipInItsState) {
    Synthesizer chip;
    chip::WordEffect effect;
    for (const std::uint16_t word : GetParam().words) effect = chip.Take(word);
    EXPECT_EQ(chip.output().tuning_word, GetParam().tuning_word);
    EXPECT_EQ(chip.output().control.has_value(), GetParam().running.has_value());
    if (GetParam().running) {
        EXPECT_EQ(chip.output().Running(), *GetParam().running);
    }
    EXPECT_NE(effect.meaning.find(GetParam().last_meaning), std::string::npos) << effect.meaning;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Commands,
    testing::Values(
        CommandCase{"StartUp", kStartUp, 8589934, true, "sleep 0, reset 0, clear 0"},
        CommandCase{"StartUpThen200", Join(kStartUp, kSet200), 17179869, true, "sync 0, source select 0"},
        CommandCase{"LoadedWhileHeld", {0xF800, 0x306E, 0x2112, 0x3283, 0x2300}, 8589934, false,
                    "bits 31..16 of frequency register 0: 0x0083"},
        CommandCase{"ClearAloneHolds", Join(kStartUp, {0xC800}), 8589934, false, "clear 1"},
        CommandCase{"SleepAloneHolds", Join(kStartUp, {0xE000}), 8589934, false, "sleep 1, reset 0"},
        CommandCase{"LargestTuningWord", {0xC000, 0x30FF, 0x21FF, 0x32FF, 0x237F}, 2147483647u, true,
                    "bits 31..16 of frequency register 0: 0x7FFF"},
        CommandCase{"LowHalfOnly", {0xC000, 0x306E, 0x2112}, std::nullopt, true, "bits 15..0"},
        CommandCase{"HighHalfReplacedInARunningChip", Join(kStartUp, {0x3206, 0x2301}), 0x0106126Eu, true,
                    "bits 31..16"},
        CommandCase{"WriteWithoutDefer", {0x2112, 0x3283, 0x2300}, std::nullopt, std::nullopt,
                    "bits 31..16 of frequency register 0: 0x0083"},
        CommandCase{"DeferMeantForAnotherByte", {0x3283, 0x2112}, std::nullopt, std::nullopt,
                    "the deferred byte was meant for bits 23..16"},
        CommandCase{"DeferForFrequencyRegister1", Join(kStartUp, {0x3455}), 8589934, true,
                    "defer bits 7..0 of frequency register 1: 0x55"},
        CommandCase{"FrequencyWriteAtAPhaseAddress", Join(kStartUp, {0x3955, 0x2955}), 8589934, true,
                    "address 9, not the upper byte of a half of a frequency register: ignored"},
        CommandCase{"WriteAtALowerByte", Join(kStartUp, {0x3055, 0x2255}), 8589934, true,
                    "address 2, not the upper byte"},
        CommandCase{"SelectWithoutSourceSelect", Join(kStartUp, {0x6800}), 8589934, true,
                    "the pins choose until source select is set"},
        CommandCase{"CommandOutsideTheSet", Join(kStartUp, {0x7800}), 8589934, true,
                    "command 0111 is not in the modelled set: ignored"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Commands, DeferredByteFromAnotherAddressIsStillLoaded) {
    Synthesizer chip;
    for (const std::uint16_t word : {0x3283, 0x2112, 0x3283, 0x2300}) chip.Take(word);
    EXPECT_EQ(chip.output().tuning_word, 0x00831283u);
}

TEST(Commands, SyncAndSourceSelectFollowTheirBits) {
    Synthesizer chip;
    chip.Take(0xB000);
    EXPECT_TRUE(chip.sync());
    EXPECT_TRUE(chip.source_select());
    chip.Take(0x9000);
    EXPECT_FALSE(chip.sync());
    EXPECT_TRUE(chip.source_select());
    chip.Take(0x8000);
    EXPECT_FALSE(chip.source_select());
}

TEST(Commands, TellTheOutputAfterCompleteLoadsAndControlWordsOnly) {
    Synthesizer chip;
    std::vector<bool> told;
    for (const std::uint16_t word : Join(kStartUp, kSet200)) told.push_back(chip.Take(word).output_changed);
    EXPECT_EQ(told, (std::vector<bool>{true, false, false, false, true, false, true,  // start-up
                                       false, true, false, true, false}));           // 200 kHz, its intermediate
}

struct OutputCase {
    const char *name;
    std::vector<std::uint16_t> words;
    double kilohertz;
    const char *text;
};

void PrintTo(const OutputCase &c, std::ostream *os) { *os << c.name; }

class OutputText : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputText, GivesTheFrequencyTheChipMakesWithinOneStep) {
    Synthesizer chip;
    for (const std::uint16_t word : GetParam().words) chip.Take(word);
    ASSERT_TRUE(chip.output().Kilohertz());
    EXPECT_LT(GetParam().kilohertz - *chip.output().Kilohertz(), kStepKhz);
    EXPECT_GE(GetParam().kilohertz - *chip.output().Kilohertz(), 0.0);  // the tuning word is floored
    EXPECT_EQ(chip::DescribeOutput(chip.output()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, OutputText,
    testing::Values(OutputCase{"StartUp", kStartUp, 100, "99.999993 kHz (tuning word 8589934), running"},
                    OutputCase{"Then200", Join(kStartUp, kSet200), 200, "199.999998 kHz (tuning word 17179869), running"},
                    OutputCase{"SlidersAtMaximumWhileHeld", {0xF800, 0x30A1, 0x210B, 0x32EA, 0x237B}, 24202,
                               "24201.999989 kHz (tuning word 2078935969), held in sleep, reset, clear"},
                    // The output switched off and on again: the frequency stays loaded throughout.
                    OutputCase{"OutputOff", Join(kStartUp, {0xF000}), 100,
                               "99.999993 kHz (tuning word 8589934), held in sleep, reset"},
                    OutputCase{"Then200WhileOff", Join(Join(kStartUp, {0xF000}), kSet200), 200,
                               "199.999998 kHz (tuning word 17179869), held in sleep, reset"},
                    OutputCase{"OutputOnAgain", Join(Join(Join(kStartUp, {0xF000}), kSet200), {0xC000}), 200,
                               "199.999998 kHz (tuning word 17179869), running"},
                    OutputCase{"ZeroBeforeAnyControl", {0x3000, 0x2100, 0x3200, 0x2300}, 0,
                               "0.000000 kHz (tuning word 0), sleep, reset and clear not yet set"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OutputText, SaysWhatIsNotKnownYet) {
    EXPECT_EQ(chip::DescribeOutput(chip::Output{}), "frequency not loaded, sleep, reset and clear not yet set");
}

// --- Both frequency registers, the select words and what reaches the output. ---------------------

// InitSynthesizer at tuning word 0x0000FFFF: register 0, the pins choosing.
const std::vector<std::uint16_t> kStartUpAtFFFF = {0xF800, 0x30FF, 0x21FF, 0x3200, 0x2300, 0x8000, 0xC000};
// The select word's bits take over, register 0 and phase register 0 still at the output.
const std::vector<std::uint16_t> kBitsChoose = {0x6000, 0x9000};

struct ChangeCase {
    const char *name;
    std::vector<std::uint16_t> words;          // after kStartUpAtFFFF
    std::vector<std::uint32_t> not_asked_for;  // told over all the words
    std::vector<std::uint32_t> at_output;      // the output's tuning word after each word
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class Changes : public testing::TestWithParam<ChangeCase> {};

TEST_P(Changes, TellEachFrequencyAtTheOutputAndMarkThoseNotAskedFor) {
    Synthesizer chip;
    for (const std::uint16_t word : kStartUpAtFFFF) ASSERT_EQ(chip.Take(word).not_asked_for.size(), 0u);
    std::vector<std::uint32_t> not_asked_for, at_output;
    for (const std::uint16_t word : GetParam().words) {
        const chip::WordEffect effect = chip.Take(word);
        not_asked_for.insert(not_asked_for.end(), effect.not_asked_for.begin(), effect.not_asked_for.end());
        at_output.push_back(chip.output().tuning_word.value_or(0xDEADBEEF));
    }
    EXPECT_EQ(not_asked_for, GetParam().not_asked_for);
    EXPECT_EQ(at_output, GetParam().at_output);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Changes,
    testing::Values(
        // Low half first: 0x0000 with the old high half 0x0000 makes 0 Hz for two words.
        ChangeCase{"WindowLoadAcrossA16BitBoundary",
                   {0x3000, 0x2100, 0x3201, 0x2300, 0x8000},
                   {0x00000000},
                   {0xFFFF, 0x0000, 0x0000, 0x10000, 0x10000}},
        // The half that changes alone: the intermediate is already the new frequency.
        ChangeCase{"WindowLoadOfOneHalf", {0x30FE, 0x21FF, 0x3200, 0x2300}, {}, {0xFFFF, 0xFFFE, 0xFFFE, 0xFFFE}},
        // Register 1 loaded while register 0 stays at the output, then one word switches.
        ChangeCase{"CleanStepAcrossA16BitBoundary",
                   {0x6000, 0x9000, 0x3400, 0x2500, 0x3601, 0x2700, 0x6800},
                   {},
                   {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x10000}},
        // Two frequencies loaded once, then each step is one word.
        ChangeCase{"FskBetweenTheRegisters",
                   {0x6000, 0x9000, 0x3400, 0x2500, 0x3601, 0x2700, 0x6800, 0x6000, 0x6800},
                   {},
                   {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x10000, 0xFFFF, 0x10000}},
        // Without source select the pins keep register 0 at the output, whatever the select word says.
        ChangeCase{"SelectWordWaitsForSourceSelect",
                   {0x3400, 0x2500, 0x3601, 0x2700, 0x6800, 0x9000},
                   {},
                   {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x10000}},
        // The window's 0x8000 gives the choice back to the pins, and clear does too.
        ChangeCase{"PinsChooseAgain",
                   {0x3400, 0x2500, 0x3601, 0x2700, 0x6800, 0x9000, 0x8000, 0x9000, 0xF800},
                   {},
                   {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x10000, 0xFFFF, 0x10000, 0xFFFF}},
        // SetFrequency's load into the register at the output, where the bits chose it, is as torn.
        ChangeCase{"SetFrequencyIntoTheOutputsRegister",
                   {0x6000, 0x9000, 0x3000, 0x2100, 0x3201, 0x2300},
                   {0x00000000},
                   {0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0x10000}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Changes, AnIntermediateWhileHeldIsNotPutOut) {
    Synthesizer chip;
    for (const std::uint16_t word : kStartUpAtFFFF) chip.Take(word);
    std::vector<std::uint32_t> not_asked_for;
    for (const std::uint16_t word : {0xF000, 0x3000, 0x2100, 0x3201, 0x2300, 0xC000}) {
        const chip::WordEffect effect = chip.Take(word);
        not_asked_for.insert(not_asked_for.end(), effect.not_asked_for.begin(), effect.not_asked_for.end());
    }
    EXPECT_EQ(not_asked_for, std::vector<std::uint32_t>{});
}

TEST(Changes, TheReportNamesTheRegistersOnceTheBitsChoose) {
    Synthesizer chip;
    for (const std::uint16_t word : Join(kStartUpAtFFFF, {0x3400, 0x2500, 0x3601, 0x2700, 0x6C00, 0x9000})) chip.Take(word);
    EXPECT_EQ(chip::DescribeOutput(chip.output()),
              "0.762939 kHz (tuning word 65536) from frequency register 1 and phase register 2, running");
    EXPECT_EQ(chip::DescribeNotAskedFor({0}), "; NOT ASKED FOR before it: 0.000000 kHz (tuning word 0)");
}

TEST(PhaseRegisters, TakeTwelveBitsFromTheDeferredByteAndTheHighByte) {
    Synthesizer chip;
    EXPECT_EQ(chip.PhaseRegister(3), std::nullopt);
    chip.Take(0x1E34);
    const chip::WordEffect effect = chip.Take(0x0FA2);  // the high byte's upper four bits are not used
    EXPECT_EQ(chip.PhaseRegister(3), std::optional<std::uint16_t>(0x234));
    EXPECT_NE(effect.meaning.find("write phase register 3: 0x234"), std::string::npos) << effect.meaning;
    EXPECT_FALSE(effect.output_changed);
}

// The accumulator adds the tuning word at the output once a master clock cycle: 50 a microsecond.
TEST(PhaseAccumulator, RunsOnAcrossASwitchAndStopsInResetAndSleep) {
    Synthesizer chip;
    for (const std::uint16_t word : Join(kStartUpAtFFFF, {0x3400, 0x2500, 0x3601, 0x2700, 0x6000, 0x9000})) chip.Take(word);
    chip.Advance(1e-6);
    EXPECT_EQ(chip.PhaseAccumulator(), 50u * 0xFFFFu);
    chip.Take(0x6800);  // the switch leaves the accumulator where it is: phase-continuous
    EXPECT_EQ(chip.PhaseAccumulator(), 50u * 0xFFFFu);
    chip.Advance(1e-6);
    EXPECT_EQ(chip.PhaseAccumulator(), 50u * 0xFFFFu + 50u * 0x10000u);
    chip.Take(0xE000);  // sleep: the clock stops
    chip.Advance(1e-6);
    EXPECT_EQ(chip.PhaseAccumulator(), 50u * 0xFFFFu + 50u * 0x10000u);
    chip.Take(0xD000);  // reset: back to 0
    EXPECT_EQ(chip.PhaseAccumulator(), 0u);
    chip.Take(0xC000);
    chip.Advance(100.0);  // 5e9 cycles: the sum wraps modulo 2^32
    EXPECT_EQ(chip.PhaseAccumulator(), static_cast<std::uint32_t>(5000000000ull * 0x10000ull));
}

}  // namespace
