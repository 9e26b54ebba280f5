#include "instrument/command_table.h"

#include <cstdint>

#include "instrument/common_generator_handlers.h"
#include "instrument/frequency_answers.h"
#include "controller/frequency_range.h"
#include "instrument/phase_handlers.h"
#include "instrument/saved_state_handlers.h"
#include "instrument/sweep_handlers.h"

namespace instrument {

using namespace scpi;

namespace {

// A handler that works on the instrument, bound to it.
using InstrumentHandler = Reply (*)(Instrument &instrument, Context &context, const Values &values);
Handler On(Instrument &instrument, InstrumentHandler handler) {
    return [&instrument, handler](Context &context, const Values &values) { return handler(instrument, context, values); };
}

Reply SetFrequency(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    const double kilohertz = KilohertzOf(values[0], clock);
    // Refused before anything is sent.
    if (!control::FrequencyInRange(kilohertz, clock)) return Refuse(Error::kDataOutOfRange);
    // A sweep or a list sets the frequency itself.
    if (instrument.Mode() != FrequencyMode::kFixed) return Refuse(Error::kSettingsConflict);
    if (!instrument.Program(kilohertz)) return Refuse(Error::kHardware);
    return Done();
}

Reply QueryFrequency(Instrument &instrument, Context &, const Values &values) {
    const double clock = instrument.ClockKhz();
    if (!values[0].given) return Answer(ActualFrequencyText(instrument.FrequencyKhz(), clock));
    return Answer(ActualFrequencyText(values[0].keyword == 0 ? 0 : MaximumKhz(clock), clock));
}

}  // namespace

CommandTable MakeCommandTable(Instrument &instrument) {
    const Runs at_once = Runs::kAtOnce;
    const Runs in_turn = Runs::kInTurn;
    const Runs after_own_sweep = Runs::kAfterOwnOperation;
    const Parameter frequency = NumberOrSpecial(kKilohertz);
    return CommandTable({
        {"*IDN?", {}, at_once, [&instrument](Context &, const Values &) { return Answer(instrument.Identity()); }},
        // As at start-up: no sweep, the settings as they were, the start-up frequency, the output on.
        {"*RST", {}, in_turn,
         [&instrument](Context &, const Values &) {
             instrument.AbortSweep();
             instrument.ChangeSettings([](SweepSettings &settings) {
                 settings = SweepSettings();
                 return Error::kNone;
             });
             bool done = instrument.Program(kDefaultKhz) && instrument.SetOutput(true);
             // The phase only where one was set: the start-up sets none.
             if (done && instrument.PhaseDegrees() != 0) done = instrument.SetPhase(0);
             return done ? Done() : Refuse(Error::kHardware);
         }},
        {"*CLS", {}, at_once,
         [](Context &c, const Values &) {
             c.errors.Clear();
             return Done();
         }},
        // A connection's commands run one after the other, each over before the next begins, so
        // once these run every operation the connection asked for before them is over (done, or
        // failed with its error queued): a single sweep it started too.
        {"*OPC", {}, after_own_sweep,
         [](Context &c, const Values &) {
             c.errors.SetOperationComplete();
             return Done();
         }},
        {"*OPC?", {}, after_own_sweep, [](Context &, const Values &) { return Answer("1"); }},
        {"*WAI", {}, after_own_sweep, [](Context &, const Values &) { return Done(); }},
        {"*ESR?", {}, at_once,
         [](Context &c, const Values &) { return Answer(std::to_string(c.errors.TakeEventStatus())); }},
        {"SYSTem:ERRor[:NEXT]?", {}, at_once,
         [](Context &c, const Values &) {
             const QueuedError next = c.errors.NextWithDetail();
             return Answer(ErrorText(next.error, next.detail));
         }},
        {"SYSTem:VERSion?", {}, at_once, [](Context &, const Values &) { return Answer(kScpiVersion); }},
        {"[SOURce#:]FREQuency[:CW|:FIXed]", {frequency}, in_turn, On(instrument, SetFrequency)},
        {"[SOURce#:]FREQuency[:CW|:FIXed]?", {Optional(Keyword("MINimum|MAXimum"))}, at_once, On(instrument, QueryFrequency)},
        {"OUTPut#[:STATe]", {Boolean()}, in_turn,
         [&instrument](Context &, const Values &values) {
             return instrument.SetOutput(values[0].number != 0) ? Done() : Refuse(Error::kHardware);
         }},
        {"OUTPut#[:STATe]?", {}, at_once,
         [&instrument](Context &, const Values &) { return Answer(instrument.OutputOn() ? "1" : "0"); }},
        {"[SOURce#:]PHASe[:ADJust]", {NumberOrSpecial(kDegrees)}, in_turn, On(instrument, phase::SetPhase)},
        {"[SOURce#:]PHASe[:ADJust]?", {Optional(Keyword("MINimum|MAXimum"))}, at_once, On(instrument, phase::QueryPhase)},
        // What generic generator drivers send: the one shape, and the level set on the board.
        {"[SOURce#:]FUNCtion[:SHAPe]", {Keyword(common_generator::kShapes)}, at_once, common_generator::SetFunction},
        {"[SOURce#:]FUNCtion[:SHAPe]?", {}, at_once, common_generator::QueryFunction},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate][:AMPLitude]", {NumberOrSpecial(kVolts)}, at_once, common_generator::Amplitude},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate][:AMPLitude]?", {}, at_once, common_generator::Amplitude},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate]:OFFSet", {NumberOrSpecial(kVolts)}, at_once, common_generator::Offset},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate]:OFFSet?", {}, at_once, common_generator::Offset},
        // Saved states: in turn, so that *SAV keeps what the port's work before it left, and the
        // file is read and written by one command at a time.
        {"*SAV", {Number()}, in_turn, On(instrument, saved_states::Save)},
        {"*RCL", {Number()}, in_turn, On(instrument, saved_states::Recall)},
        // The sweep and the list: settings shared by every connection, taken by INITiate.
        {"[SOURce#:]FREQuency:MODE", {Keyword("CW|FIXed|SWEep|LIST")}, at_once, On(instrument, sweep::SetMode)},
        {"[SOURce#:]FREQuency:MODE?", {}, at_once, On(instrument, sweep::QueryMode)},
        {"[SOURce#:]FREQuency:STARt", {frequency}, at_once, On(instrument, sweep::SetStart)},
        {"[SOURce#:]FREQuency:STARt?", {}, at_once, On(instrument, sweep::QueryStart)},
        {"[SOURce#:]FREQuency:STOP", {frequency}, at_once, On(instrument, sweep::SetStop)},
        {"[SOURce#:]FREQuency:STOP?", {}, at_once, On(instrument, sweep::QueryStop)},
        {"[SOURce#:]FREQuency:CENTer", {Number(kKilohertz)}, at_once, On(instrument, sweep::SetCenter)},
        {"[SOURce#:]FREQuency:CENTer?", {}, at_once, On(instrument, sweep::QueryCenter)},
        {"[SOURce#:]FREQuency:SPAN", {Number(kKilohertz)}, at_once, On(instrument, sweep::SetSpan)},
        {"[SOURce#:]FREQuency:SPAN?", {}, at_once, On(instrument, sweep::QuerySpan)},
        {"[SOURce#:]SWEep:POINts", {Number()}, at_once, On(instrument, sweep::SetPoints)},
        {"[SOURce#:]SWEep:POINts?", {}, at_once, On(instrument, sweep::QueryPoints)},
        {"[SOURce#:]SWEep:DWELl", {Number(kSeconds)}, at_once, On(instrument, sweep::SetDwell)},
        {"[SOURce#:]SWEep:DWELl?", {}, at_once, On(instrument, sweep::QueryDwell)},
        {"[SOURce#:]SWEep:TIME", {Number(kSeconds)}, at_once, On(instrument, sweep::SetTime)},
        {"[SOURce#:]SWEep:TIME?", {}, at_once, On(instrument, sweep::QueryTime)},
        {"[SOURce#:]SWEep:SPACing", {Keyword("LINear|LOGarithmic")}, at_once, On(instrument, sweep::SetSpacing)},
        {"[SOURce#:]SWEep:SPACing?", {}, at_once, On(instrument, sweep::QuerySpacing)},
        {"[SOURce#:]LIST:FREQuency", {ListOf(Number(kKilohertz), kMostListPoints)}, at_once, On(instrument, sweep::SetListFrequencies)},
        {"[SOURce#:]LIST:FREQuency?", {}, at_once, On(instrument, sweep::QueryListFrequencies)},
        {"[SOURce#:]LIST:FREQuency:POINts?", {}, at_once, On(instrument, sweep::QueryListFrequencyPoints)},
        {"[SOURce#:]LIST:DWELl", {ListOf(Number(kSeconds), kMostListPoints)}, at_once, On(instrument, sweep::SetListDwells)},
        {"[SOURce#:]LIST:DWELl?", {}, at_once, On(instrument, sweep::QueryListDwells)},
        {"[SOURce#:]LIST:DWELl:POINts?", {}, at_once, On(instrument, sweep::QueryListDwellPoints)},
        {"[SOURce#:]LIST:PHASe", {ListOf(Number(kDegrees), kMostListPoints)}, at_once, On(instrument, phase::SetListPhases)},
        {"[SOURce#:]LIST:PHASe?", {}, at_once, On(instrument, phase::QueryListPhases)},
        {"[SOURce#:]LIST:PHASe:POINts?", {}, at_once, On(instrument, phase::QueryListPhasePoints)},
        // The run itself goes on while the commands do; ABORt runs in turn with the port's work,
        // so that the step in progress is the sweep's last and FREQ? after it tells that one.
        {"INITiate[:IMMediate]", {}, at_once, On(instrument, sweep::Initiate)},
        {"INITiate:CONTinuous", {Boolean()}, at_once, On(instrument, sweep::SetContinuous)},
        {"INITiate:CONTinuous?", {}, at_once, On(instrument, sweep::QueryContinuous)},
        {"ABORt", {}, in_turn, On(instrument, sweep::Abort)},
    });
}

Commands::Commands(Instrument &instrument)
    : table_(MakeCommandTable(instrument)),
      pending_([&instrument](std::uint64_t sweep) { return instrument.SweepPending(sweep); }),
      failure_([&instrument](std::uint64_t sweep) { return instrument.TakeSweepFailure(sweep); }) {}


}  // namespace instrument
