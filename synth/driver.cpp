#include "synth/driver.h"

#include "portlines/portlines.h"
#include "synth/command_words.h"
#include "synth/module_wiring.h"
#include "synth/tuning_word.h"
#include "synth/word_lines.h"
#include "synth/word_sequences.h"

namespace synth {

namespace {

// The word's pins and pauses, on the port's lines the module wires them to.
struct PortPins {
    void Set(ChipPin pin, bool level) {
        const Wire &wire = WireOfPin(pin);
        const std::int16_t line_level = level != wire.inverted ? 1 : 0;
        switch (wire.line) {
        case PortLine::kDtr: portlines::DTR(line_level); break;
        case PortLine::kRts: portlines::RTS(line_level); break;
        case PortLine::kTxd: portlines::TXD(line_level); break;
        }
    }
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
    PortPins pins;
    ClockWord(word, pins);
}

}  // namespace synth
