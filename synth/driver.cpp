#include "synth/driver.h"

#include "portlines/portlines.h"
#include "synth/command_words.h"
#include "synth/module_wiring.h"
#include "synth/tuning_word.h"

namespace synth {

namespace {

void Pause() { portlines::DELAY(0.1); }

// The pin's level, on the line the module wires to it.
void SetPin(ChipPin pin, bool level) {
    const Wire &wire = WireOfPin(pin);
    const std::int16_t line_level = level != wire.inverted ? 1 : 0;
    switch (wire.line) {
    case PortLine::kDtr: portlines::DTR(line_level); break;
    case PortLine::kRts: portlines::RTS(line_level); break;
    case PortLine::kTxd: portlines::TXD(line_level); break;
    }
}

enum class Ending { kNone, kRun, kHold };

void SendFrequencyLoad(double kilohertz, double clock_khz, bool with_reset, Ending ending) {
    // The whole tuning word is worked out before the first line changes.
    const auto load_words = FrequencyLoadWords(SplitTuningWord(TuningWord(kilohertz, clock_khz)));
    if (with_reset) SendWord(kEnterReset);
    for (const CommandWord word : load_words) SendWord(word);
    SendWord(kSyncSelectClear);
    if (ending != Ending::kNone) SendWord(ending == Ending::kRun ? kRun : kHold);
}

}  // namespace

void SetFrequency(double kilohertz, double clock_khz) {
    SendFrequencyLoad(kilohertz, clock_khz, false, Ending::kNone);
}

void InitSynthesizer(double kilohertz, double clock_khz, bool run) {
    SendFrequencyLoad(kilohertz, clock_khz, true, run ? Ending::kRun : Ending::kHold);
}

void SetOutput(bool on) { SendWord(on ? kRun : kHold); }

void SendWords(const std::vector<CommandWord> &words) {
    for (const CommandWord word : words) SendWord(word);
}

void SendWord(std::int32_t word) {
    SetPin(ChipPin::kClock, false);
    Pause();
    SetPin(ChipPin::kFrame, true);
    Pause();
    std::int32_t bit_mask = 0x8000;
    for (int pass = 0; pass < 16; ++pass) {
        SetPin(ChipPin::kData, (word & bit_mask) != 0);
        Pause();
        SetPin(ChipPin::kClock, true);
        Pause();
        SetPin(ChipPin::kClock, false);
        Pause();
        Pause();
        bit_mask /= 2;
    }
    Pause();
    SetPin(ChipPin::kFrame, false);
    Pause();
}

}  // namespace synth
