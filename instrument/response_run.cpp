#include "instrument/response_run.h"

#include <cstdio>

#include "controller/frequency_range.h"
#include "instrument/frequency_answers.h"
#include "instrument/identity.h"
#include "instrument/phase_handlers.h"
#include "process/output.h"
#include "scpi/characters.h"

namespace instrument::response_run {

using namespace scpi;

namespace {

constexpr const char *kIdentificationQuery = "IDN-SGLT-PRI?";

// Volts and degrees: plain numbers, or with the unit the generator's answers give them.
const Units kVolts{0, {{"V", 0}, {"MV", -3}}};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// C1:BSWV's parameters name each other: WVTP,SINE,FRQ,1000,AMP,2,OFST,0,PHSE,0 in any order, any
// of them left out. A wave other than a sine is refused; the frequency, checked as FREQ checks
// it, is programmed once the rest has been read.
Reply SetWave(Instrument &instrument, Wave &wave, Context &context, const Values &values) {
    const std::vector<std::string> &sent = values[0].texts;
    if (sent.size() % 2 != 0) return Refuse(Error::kMissingParameter);
    std::optional<double> kilohertz;
    std::optional<double> amplitude, offset, phase;
    for (std::size_t at = 0; at < sent.size(); at += 2) {
        const std::string name = Upper(sent[at]);
        const std::string &text = sent[at + 1];
        if (name == "WVTP") {
            if (Upper(text) != "SINE") return Refuse(Error::kIllegalParameterValue);
            continue;
        }
        const Units *units = nullptr;
        std::optional<double> *into = nullptr;
        if (name == "FRQ") units = &kKilohertz, into = &kilohertz;
        if (name == "AMP") units = &kVolts, into = &amplitude;
        if (name == "OFST") units = &kVolts, into = &offset;
        if (name == "PHSE") units = &kDegrees, into = &phase;
        if (into == nullptr) return Refuse(Error::kIllegalParameterValue);
        const std::variant<double, Error> number = ReadNumber(text, *units);
        if (const Error *error = std::get_if<Error>(&number)) return Refuse(*error);
        *into = std::get<double>(number);
    }
    if (kilohertz) {
        if (!control::FrequencyInRange(*kilohertz, instrument.ClockKhz())) return Refuse(Error::kDataOutOfRange);
        if (instrument.Mode() != FrequencyMode::kFixed) return Refuse(Error::kSettingsConflict);
    }
    if (amplitude || offset) {
        std::call_once(wave.told_board_settings, [] {
            process::WriteErrorLine(
                "ddsctl: the module's amplitude and offset are set on its board: the AMP and OFST that the "
                "oscilloscope sends are taken and left as they are");
        });
    }
    {
        std::lock_guard lock(wave.mutex);
        if (amplitude) wave.amplitude_volts = *amplitude;
        if (offset) wave.offset_volts = *offset;
    }
    if (kilohertz && !instrument.Program(*kilohertz)) return Refuse(Error::kHardware);
    // The phase as PHASe sets it, with its refusals; a phase the output has already sends nothing
    // (each run begins with PHSE,0).
    if (phase && phase::StepDegrees(*phase) != instrument.PhaseDegrees()) {
        Value angle;
        angle.given = true;
        angle.number = *phase;
        return phase::SetPhase(instrument, context, {angle});
    }
    return Done();
}

Reply QueryWave(Instrument &instrument, Wave &wave) {
    std::lock_guard lock(wave.mutex);
    const double hertz = instrument.FrequencyKhz() * 1000;
    return Answer("C1:BSWV WVTP,SINE,FRQ," + Number(hertz) + "HZ,AMP," + Number(wave.amplitude_volts) + "V,OFST," +
                  Number(wave.offset_volts) + "V,PHSE," + Number(instrument.PhaseDegrees()));
}

// C1:OUTP ON, C1:OUTP OFF, and C1:OUTP LOAD,50 or LOAD,HZ: the load the output drives, which the
// module does not switch, is taken and left.
Reply SetOutput(Instrument &instrument, const Values &values) {
    const std::vector<std::string> &sent = values[0].texts;
    const std::string first = Upper(sent[0]);
    if (first == "LOAD") {
        if (sent.size() != 2) return Refuse(sent.size() < 2 ? Error::kMissingParameter : Error::kParameterNotAllowed);
        return Done();
    }
    if (sent.size() != 1) return Refuse(Error::kParameterNotAllowed);
    if (first != "ON" && first != "OFF") return Refuse(Error::kIllegalParameterValue);
    return instrument.SetOutput(first == "ON") ? Done() : Refuse(Error::kHardware);
}

}  // namespace

std::vector<Command> Commands(Instrument &instrument, Wave &wave) {
    return {
        {"C#:BSWV", {Texts(10)}, Runs::kInTurn,
         [&instrument, &wave](Context &context, const Values &values) { return SetWave(instrument, wave, context, values); }},
        {"C#:BSWV?", {}, Runs::kAtOnce,
         [&instrument, &wave](Context &, const Values &) { return QueryWave(instrument, wave); }},
        {"C#:OUTP", {Texts(2)}, Runs::kInTurn,
         [&instrument](Context &, const Values &values) { return SetOutput(instrument, values); }},
        {"C#:OUTP?", {}, Runs::kAtOnce,
         [&instrument](Context &, const Values &) {
             return Answer(std::string("C1:OUTP ") + (instrument.OutputOn() ? "ON" : "OFF"));
         }},
    };
}

std::optional<std::string> Identification(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (Upper(line) != kIdentificationQuery) return std::nullopt;
    return std::string("IDN-SGLT-PRI ") + kMaker;
}

}  // namespace instrument::response_run
