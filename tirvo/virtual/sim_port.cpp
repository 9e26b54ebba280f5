#include "tirvo/virtual/sim_port.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "synth/module_wiring.h"
#include "tirvo/line_failure.h"
#include "tirvo/virtual/output_file.h"
#include "tirvo/chip/serial_interface.h"
#include "tirvo/chip/synthesizer.h"
#include "tirvo/virtual/no_inputs.h"

namespace tirvo {

namespace {

using Clock = std::chrono::steady_clock;

bool TimesAsked() {
    const char *setting = std::getenv("TIRVO_SIM_TIMES");
    return setting != nullptr && std::string(setting) == "1";
}

// Microseconds, with "." whatever the locale.
std::string SecondsText(double seconds) {
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

class SimPort final : public LinePort {
public:
    SimPort(std::unique_ptr<OutputFile> out, const std::string &port_name)
        : out_(std::move(out)), port_name_(port_name) {
        char clock[32];
        std::snprintf(clock, sizeof clock, "%g", chip::kMasterClockKhz);
        WriteLogLine(std::string("opened: virtual synthesizer, master clock ") + clock + " kHz");
    }
    ~SimPort() override {
        try {
            Finish();
        } catch (...) {
            // the program ends without closing the port: nobody is left to tell
        }
    }
    SimPort(const SimPort &) = delete;
    SimPort &operator=(const SimPort &) = delete;

    void SetDtr(bool high) override { SetLine(synth::PortLine::kDtr, high); }
    void SetRts(bool high) override { SetLine(synth::PortLine::kRts, high); }
    void SetTxd(bool high) override { SetLine(synth::PortLine::kTxd, high); }
    void Close() override { Finish(); }
    InputLevels ReadInputs() override { ThrowNoInputs(); }
    bool TakeReceivedBreak() override { ThrowNoInputs(); }

private:
    // The line's level reaches the chip's pin as the module is wired.
    void SetLine(synth::PortLine line, bool high) {
        const synth::Wire &wire = synth::WireOfLine(line);
        const bool level = high != wire.inverted;
        switch (wire.pin) {
        case synth::ChipPin::kFrame: Handle(chip_input_.SetFrame(level)); break;
        case synth::ChipPin::kClock: Handle(chip_input_.SetClock(level)); break;
        case synth::ChipPin::kData: chip_input_.SetData(level); break;
        }
    }

    // Closing the port ends a frame that is still open; once.
    void Finish() {
        if (finished_) return;
        finished_ = true;
        Handle(chip_input_.SetFrame(false));
        WriteLogLine("closed");
    }

    void Handle(const std::optional<chip::FrameEvent> &event) {
        if (!event) return;
        const std::string bits = std::to_string(event->bits) + " bits";
        switch (event->kind) {
        case chip::FrameEvent::Kind::kShortFrame:
            WriteLogLine("frame ended after " + bits + ": no word taken");
            return;
        case chip::FrameEvent::Kind::kLongFrame:
            WriteLogLine("frame of " + bits + ": the bits after the 16th were ignored");
            return;
        case chip::FrameEvent::Kind::kWord: {
            const double now = SecondsSinceOpening();
            chip_.Advance(now - last_word_seconds_);
            last_word_seconds_ = now;
            const chip::WordEffect effect = chip_.Take(event->word);
            char word[8];
            std::snprintf(word, sizeof word, "0x%04X", event->word);
            std::string text = std::string(word) + " " + effect.meaning;
            text += chip::DescribeNotAskedFor(effect.not_asked_for);
            if (effect.output_changed) text += " -> " + chip::DescribeOutput(chip_.output());
            if (with_times_) text += " [at " + SecondsText(now) + " s]";
            WriteLogLine(text);
            return;
        }
        }
    }

    double SecondsSinceOpening() const { return std::chrono::duration<double>(Clock::now() - opened_).count(); }

    void WriteLogLine(const std::string &text) { out_->Write(port_name_ + " " + text + "\n"); }

    std::unique_ptr<OutputFile> out_;
    std::string port_name_;
    chip::SerialInterface chip_input_;
    chip::Synthesizer chip_;
    bool finished_ = false;
    // TIRVO_SIM_TIMES=1 at the opening ends each word's line with the time it was taken, in
    // seconds since the opening, for measuring when words land.
    bool with_times_ = TimesAsked();
    Clock::time_point opened_ = Clock::now();
    double last_word_seconds_ = 0;
};

}  // namespace

OpenResult OpenSimPort(const std::optional<std::string> &path, const std::string &port_name) {
    std::unique_ptr<OutputFile> out;
    if (path) {
        std::string failure;
        out = OutputFile::Open(*path, OutputFile::Mode::kAppend, failure);
        if (!out) return Failed(failure);
    } else {
        out = OutputFile::StandardError();
    }
    try {
        return Opened(std::make_unique<SimPort>(std::move(out), port_name));
    } catch (const LineFailure &opening_not_told) {
        return Failed(opening_not_told.what());
    }
}

}  // namespace tirvo
