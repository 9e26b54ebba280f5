// An instrument for the SCPI commands alone: it notes what it is asked, one line a call, and
// answers from what it was given last.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "instrument/instrument.h"

namespace testsupport {

class NotingInstrument final : public instrument::Instrument {
public:
    double ClockKhz() const override { return clock_khz; }
    double FrequencyKhz() const override { return kilohertz; }
    bool OutputOn() const override { return on; }
    double PhaseDegrees() const override { return degrees; }
    bool Program(double given) override {
        kilohertz = given;
        calls.push_back("program " + Text(given));
        return working;
    }
    bool SetOutput(bool given) override {
        on = given;
        calls.push_back(given ? "output on" : "output off");
        return working;
    }
    bool SetPhase(double given) override {
        degrees = given;
        calls.push_back("phase " + Text(given));
        return working;
    }
    std::string Identity() const override { return "maker,model,0,1.0"; }
    // A run goes on until the test ends it (`going`).
    std::uint64_t StartSweep(const instrument::SweepSettings &settings, bool continuous_run) override {
        if (going) return 0;
        calls.push_back(std::string(continuous_run ? "continuous " : "single ") + RunText(settings));
        going = true;
        continuous = continuous_run;
        return ++runs;
    }
    bool SetContinuous(bool on) override {
        if (!going) return false;
        calls.push_back(on ? "continuous on" : "continuous off");
        continuous = on;
        return true;
    }
    void AbortSweep() override {
        if (going) calls.push_back("abort");
        going = false;
    }
    bool SweepGoing() const override { return going; }
    bool ContinuousSweep() const override { return going && continuous; }
    bool SweepPending(std::uint64_t run) const override { return going && !continuous && run == runs; }
    bool TakeSweepFailure(std::uint64_t) override { return false; }  // its runs end well

    static std::string RunText(const instrument::SweepSettings &s) {
        std::string text;
        if (s.mode == instrument::FrequencyMode::kSweep) {
            text = "sweep " + Text(s.sweep.start_khz) + ".." + Text(s.sweep.stop_khz) + " kHz, " + std::to_string(s.sweep.points) +
                   (s.sweep.spacing == steps::Spacing::kLogarithmic ? " log" : " lin") + ", " + Text(s.sweep.dwell_seconds) + " s";
        } else {
            text = "list";
            for (std::size_t k = 0; k < s.list_khz.size(); ++k) text += (k == 0 ? " " : ",") + Text(s.list_khz[k]);
            text += " kHz,";
            for (std::size_t k = 0; k < s.list_dwell_seconds.size(); ++k) {
                text += (k == 0 ? " " : ",") + Text(s.list_dwell_seconds[k]);
            }
            text += " s";
            for (std::size_t k = 0; k < s.list_phase_degrees.size(); ++k) {
                text += (k == 0 ? ", " : ",") + Text(s.list_phase_degrees[k]);
            }
            if (!s.list_phase_degrees.empty()) text += " deg";
        }
        return text;
    }

    static std::string Text(double number) {
        char text[64];
        std::snprintf(text, sizeof text, "%.12g", number);
        return text;
    }

    double clock_khz = 50000;
    double kilohertz = 100;
    double degrees = 0;
    bool on = true;
    bool working = true;
    bool going = false;
    bool continuous = false;
    std::uint64_t runs = 0;
    std::vector<std::string> calls;
};

}  // namespace testsupport
