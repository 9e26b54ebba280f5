#include "driver.h"

#include "command_words.h"
#include "portlines.h"
#include "tuning_word.h"

namespace synth {

namespace {

void Pause() { portlines::DELAY(0.1); }

void SendFrequencyLoad(double kilohertz, bool with_reset) {
    // The whole tuning word is worked out before the first line changes.
    const auto load_words = FrequencyLoadWords(SplitTuningWord(TuningWord(kilohertz)));
    if (with_reset) SendWord(kEnterReset);
    for (const CommandWord word : load_words) SendWord(word);
    SendWord(kSyncSelectClear);
    if (with_reset) SendWord(kRun);
}

}  // namespace

void SetFrequency(double kilohertz) { SendFrequencyLoad(kilohertz, false); }

void InitSynthesizer(double kilohertz) { SendFrequencyLoad(kilohertz, true); }

void SendWord(std::int32_t word) {
    portlines::TXD(0);
    Pause();
    portlines::DTR(1);
    Pause();
    std::int32_t bit_mask = 0x8000;
    for (int pass = 0; pass < 16; ++pass) {
        portlines::RTS((word & bit_mask) != 0 ? 0 : 1);
        Pause();
        portlines::TXD(1);
        Pause();
        portlines::TXD(0);
        Pause();
        Pause();
        bit_mask /= 2;
    }
    Pause();
    portlines::DTR(0);
    Pause();
}

}  // namespace synth
