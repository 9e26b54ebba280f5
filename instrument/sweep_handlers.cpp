#include "instrument/sweep_handlers.h"

#include <cmath>
#include <string>

#include "instrument/command_table.h"
#include "instrument/frequency_answers.h"
#include "steps/sweep.h"
#include "controller/frequency_range.h"

namespace instrument::sweep {

using namespace scpi;

namespace {

Reply Changed(Instrument &instrument, const std::function<Error(SweepSettings &settings)> &change) {
    const Error error = instrument.ChangeSettings(change);
    return error == Error::kNone ? Done() : Refuse(error);
}

// A sweep's ends as they would be; both in range, or -222 and nothing changes.
Error SetEnds(SweepSettings &settings, double start_khz, double stop_khz, double clock_khz) {
    if (!control::FrequencyInRange(start_khz, clock_khz) || !control::FrequencyInRange(stop_khz, clock_khz)) return Error::kDataOutOfRange;
    settings.sweep.start_khz = start_khz;
    settings.sweep.stop_khz = stop_khz;
    return Error::kNone;
}

bool DwellInRange(double seconds) { return seconds >= 0 && seconds <= kLongestDwellSeconds; }

std::string HertzText(double kilohertz) { return NumberText(kilohertz * 1000); }

std::string ListText(const std::vector<double> &numbers, double scale) {
    std::string text;
    for (const double number : numbers) text += (text.empty() ? "" : ",") + NumberText(number * scale);
    return text;
}

}  // namespace

Reply SetMode(Instrument &instrument, Context &, const Values &values) {
    static const FrequencyMode kModes[] = {FrequencyMode::kFixed, FrequencyMode::kFixed, FrequencyMode::kSweep,
                                           FrequencyMode::kList};
    const FrequencyMode mode = kModes[values[0].keyword];
    // The run that goes on is of the mode it was started in: ABORt ends it first.
    if (instrument.SweepGoing() && mode != instrument.Mode()) return Refuse(Error::kSettingsConflict);
    return Changed(instrument, [mode](SweepSettings &settings) {
        settings.mode = mode;
        return Error::kNone;
    });
}

Reply QueryMode(Instrument &instrument, Context &, const Values &) {
    switch (instrument.Mode()) {
    case FrequencyMode::kFixed: return Answer("CW");
    case FrequencyMode::kSweep: return Answer("SWE");
    case FrequencyMode::kList: return Answer("LIST");
    }
    return Answer("CW");
}

Reply SetStart(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    const double start = KilohertzOf(values[0], clock);
    return Changed(instrument, [=](SweepSettings &s) { return SetEnds(s, start, s.sweep.stop_khz, clock); });
}

Reply SetStop(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    const double stop = KilohertzOf(values[0], clock);
    return Changed(instrument, [=](SweepSettings &s) { return SetEnds(s, s.sweep.start_khz, stop, clock); });
}

// The centre keeps the span, and the span the centre.
Reply SetCenter(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    const double center = values[0].number;
    return Changed(instrument, [=](SweepSettings &s) {
        const double half = (s.sweep.stop_khz - s.sweep.start_khz) / 2;
        return SetEnds(s, center - half, center + half, clock);
    });
}

Reply SetSpan(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    const double span = values[0].number;
    return Changed(instrument, [=](SweepSettings &s) {
        const double center = (s.sweep.start_khz + s.sweep.stop_khz) / 2;
        return SetEnds(s, center - span / 2, center + span / 2, clock);
    });
}

Reply QueryStart(Instrument &instrument, Context &, const Values &) { return Answer(HertzText(instrument.Settings().sweep.start_khz)); }
Reply QueryStop(Instrument &instrument, Context &, const Values &) { return Answer(HertzText(instrument.Settings().sweep.stop_khz)); }

Reply QueryCenter(Instrument &instrument, Context &, const Values &) {
    const SweepSettings settings = instrument.Settings();
    return Answer(HertzText((settings.sweep.start_khz + settings.sweep.stop_khz) / 2));
}

Reply QuerySpan(Instrument &instrument, Context &, const Values &) {
    const SweepSettings settings = instrument.Settings();
    return Answer(HertzText(settings.sweep.stop_khz - settings.sweep.start_khz));
}

Reply SetPoints(Instrument &instrument, Context &, const Values &values) {
    const double points = std::round(values[0].number);
    if (!(points >= 2 && points <= static_cast<double>(kMostSweepPoints))) return Refuse(Error::kDataOutOfRange);
    return Changed(instrument, [points](SweepSettings &s) {
        s.sweep.points = static_cast<std::uint64_t>(points);
        return Error::kNone;
    });
}

Reply QueryPoints(Instrument &instrument, Context &, const Values &) {
    return Answer(std::to_string(instrument.Settings().sweep.points));
}

Reply SetDwell(Instrument &instrument, Context &, const Values &values) {
    const double dwell = values[0].number;
    if (!DwellInRange(dwell)) return Refuse(Error::kDataOutOfRange);
    return Changed(instrument, [dwell](SweepSettings &s) {
        s.sweep.dwell_seconds = dwell;
        return Error::kNone;
    });
}

Reply QueryDwell(Instrument &instrument, Context &, const Values &) {
    return Answer(NumberText(instrument.Settings().sweep.dwell_seconds));
}

Reply SetTime(Instrument &instrument, Context &, const Values &values) {
    const double time = values[0].number;
    return Changed(instrument, [time](SweepSettings &s) {
        const double dwell = steps::DwellForPassTime(s.sweep, time);
        if (!DwellInRange(dwell)) return Error::kDataOutOfRange;
        s.sweep.dwell_seconds = dwell;
        return Error::kNone;
    });
}

Reply QueryTime(Instrument &instrument, Context &, const Values &) {
    const SweepSettings settings = instrument.Settings();
    return Answer(NumberText(steps::PassTime(settings.sweep)));
}

Reply SetSpacing(Instrument &instrument, Context &, const Values &values) {
    const steps::Spacing spacing = values[0].keyword == 0 ? steps::Spacing::kLinear : steps::Spacing::kLogarithmic;
    return Changed(instrument, [spacing](SweepSettings &s) {
        s.sweep.spacing = spacing;
        return Error::kNone;
    });
}

Reply QuerySpacing(Instrument &instrument, Context &, const Values &) {
    return Answer(instrument.Settings().sweep.spacing == steps::Spacing::kLinear ? "LIN" : "LOG");
}

Reply SetListFrequencies(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    for (const double kilohertz : values[0].numbers) {
        if (!control::FrequencyInRange(kilohertz, clock)) return Refuse(Error::kDataOutOfRange);
    }
    return Changed(instrument, [&values](SweepSettings &s) {
        s.list_khz = values[0].numbers;
        return Error::kNone;
    });
}

Reply QueryListFrequencies(Instrument &instrument, Context &, const Values &) {
    return Answer(ListText(instrument.Settings().list_khz, 1000));
}

Reply QueryListFrequencyPoints(Instrument &instrument, Context &, const Values &) {
    return Answer(std::to_string(instrument.Settings().list_khz.size()));
}

Reply SetListDwells(Instrument &instrument, Context &, const Values &values) {
    for (const double seconds : values[0].numbers) {
        if (!DwellInRange(seconds)) return Refuse(Error::kDataOutOfRange);
    }
    return Changed(instrument, [&values](SweepSettings &s) {
        s.list_dwell_seconds = values[0].numbers;
        return Error::kNone;
    });
}

Reply QueryListDwells(Instrument &instrument, Context &, const Values &) {
    return Answer(ListText(instrument.Settings().list_dwell_seconds, 1));
}

Reply QueryListDwellPoints(Instrument &instrument, Context &, const Values &) {
    return Answer(std::to_string(instrument.Settings().list_dwell_seconds.size()));
}

Reply Initiate(Instrument &instrument, Context &context, const Values &) {
    const SweepSettings settings = instrument.Settings();
    if (const Error conflict = RunConflict(settings); conflict != Error::kNone) return Refuse(conflict);
    const std::uint64_t run = instrument.StartSweep(settings, false);
    if (run == 0) return Refuse(Error::kInitIgnored);
    context.own_operation = run;
    return Done();
}

// ON: the run that goes on repeats, or one starts that does, the connection's own as INITiate's
// is (*OPC? waits for it once it is no longer continuous); OFF: it ends after its pass.
Reply SetContinuous(Instrument &instrument, Context &context, const Values &values) {
    const bool on = values[0].number != 0;
    if (instrument.SetContinuous(on) || !on) return Done();
    const SweepSettings settings = instrument.Settings();
    if (const Error conflict = RunConflict(settings); conflict != Error::kNone) return Refuse(conflict);
    const std::uint64_t run = instrument.StartSweep(settings, true);
    if (run == 0) return Refuse(Error::kInitIgnored);
    context.own_operation = run;
    return Done();
}

Reply QueryContinuous(Instrument &instrument, Context &, const Values &) {
    return Answer(instrument.ContinuousSweep() ? "1" : "0");
}

Reply Abort(Instrument &instrument, Context &, const Values &) {
    instrument.AbortSweep();
    return Done();
}

}  // namespace instrument::sweep
