#include "driver.h"

#include "command_words.h"
#include "portlines.h"
#include "tuning_word.h"
#include "word_lines.h"
#include "word_sequences.h"

namespace synth {

namespace {

// The word's line calls and pauses, on the port.
struct PortLines {
    void Dtr(bool high) { portlines::DTR(high ? 1 : 0); }
    void Rts(bool high) { portlines::RTS(high ? 1 : 0); }
    void Txd(bool high) { portlines::TXD(high ? 1 : 0); }
    void Pause() { portlines::DELAY(kPauseMilliseconds); }
};

}  // namespace

void SetFrequency(double kilohertz, double clock_khz) { SendWords(FrequencyChangeWords(kilohertz, clock_khz)); }

void InitSynthesizer(double kilohertz, double clock_khz, bool run) {
    SendWords(StartUpWords(kilohertz, clock_khz, run));
}

void SetOutput(bool on) { SendWord(on ? kRun : kHold); }

void SendWords(const std::vector<CommandWord> &words) {
    for (const CommandWord word : words) SendWord(word);
}

void SendWord(std::int32_t word) {
    PortLines lines;
    ClockWord(word, lines);
}

}  // namespace synth
