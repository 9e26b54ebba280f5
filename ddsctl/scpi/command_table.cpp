#include "command_table.h"

#include "common_generator_handlers.h"
#include "frequency_answers.h"
#include "phase_handlers.h"
#include "preset_range.h"
#include "saved_state_handlers.h"
#include "sweep_handlers.h"

namespace scpi {

Command::Command(const char *notation, std::vector<Parameter> parameters_, Runs runs_, Handler handler_)
    : header(ReadHeaderPattern(notation)), parameters(std::move(parameters_)), runs(runs_),
      handler(std::move(handler_)) {}

namespace {

Reply SetFrequency(Context &context, const Values &values) {
    const Value &value = values[0];
    const double clock = context.instrument.ClockKhz();
    double kilohertz = value.number;
    if (value.special == Special::kMinimum) kilohertz = 0;
    if (value.special == Special::kMaximum) kilohertz = MaximumKhz(clock);
    if (value.special == Special::kDefault) kilohertz = kDefaultKhz;
    // Refused before anything is sent.
    if (!control::PresetInRange(kilohertz, clock)) return Refuse(Error::kDataOutOfRange);
    // A sweep or a list sets the frequency itself.
    if (context.instrument.Mode() != FrequencyMode::kFixed) return Refuse(Error::kSettingsConflict);
    if (!context.instrument.Program(kilohertz)) return Refuse(Error::kHardware);
    return Done();
}

Reply QueryFrequency(Context &context, const Values &values) {
    const double clock = context.instrument.ClockKhz();
    if (!values[0].given) return Answer(ActualFrequencyText(context.instrument.FrequencyKhz(), clock));
    return Answer(ActualFrequencyText(values[0].keyword == 0 ? 0 : MaximumKhz(clock), clock));
}

std::vector<Command> MakeTable() {
    const Runs at_once = Runs::kAtOnce;
    const Runs in_turn = Runs::kInTurn;
    const Runs after_own_sweep = Runs::kAfterOwnSweep;
    const Parameter frequency = NumberOrSpecial(kKilohertz);
    return {
        {"*IDN?", {}, at_once, [](Context &c, const Values &) { return Answer(c.instrument.Identity()); }},
        // As at start-up: no sweep, the settings as they were, the start-up frequency, the output on.
        {"*RST", {}, in_turn,
         [](Context &c, const Values &) {
             c.instrument.AbortSweep();
             c.instrument.ChangeSettings([](SweepSettings &settings) {
                 settings = SweepSettings();
                 return Error::kNone;
             });
             bool done = c.instrument.Program(kDefaultKhz) && c.instrument.SetOutput(true);
             // The phase only where one was set: the start-up sets none.
             if (done && c.instrument.PhaseDegrees() != 0) done = c.instrument.SetPhase(0);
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
        {"[SOURce#:]FREQuency[:CW|:FIXed]", {frequency}, in_turn, SetFrequency},
        {"[SOURce#:]FREQuency[:CW|:FIXed]?", {Optional(Keyword("MINimum|MAXimum"))}, at_once, QueryFrequency},
        {"OUTPut#[:STATe]", {Boolean()}, in_turn,
         [](Context &c, const Values &values) {
             return c.instrument.SetOutput(values[0].number != 0) ? Done() : Refuse(Error::kHardware);
         }},
        {"OUTPut#[:STATe]?", {}, at_once,
         [](Context &c, const Values &) { return Answer(c.instrument.OutputOn() ? "1" : "0"); }},
        {"[SOURce#:]PHASe[:ADJust]", {NumberOrSpecial(kDegrees)}, in_turn, phase::SetPhase},
        {"[SOURce#:]PHASe[:ADJust]?", {Optional(Keyword("MINimum|MAXimum"))}, at_once, phase::QueryPhase},
        // What generic generator drivers send: the one shape, and the level set on the board.
        {"[SOURce#:]FUNCtion[:SHAPe]", {Keyword(common_generator::kShapes)}, at_once, common_generator::SetFunction},
        {"[SOURce#:]FUNCtion[:SHAPe]?", {}, at_once, common_generator::QueryFunction},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate][:AMPLitude]", {NumberOrSpecial(kVolts)}, at_once, common_generator::Amplitude},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate][:AMPLitude]?", {}, at_once, common_generator::Amplitude},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate]:OFFSet", {NumberOrSpecial(kVolts)}, at_once, common_generator::Offset},
        {"[SOURce#:]VOLTage[:LEVel][:IMMediate]:OFFSet?", {}, at_once, common_generator::Offset},
        // Saved states: in turn, so that *SAV keeps what the port's work before it left, and the
        // file is read and written by one command at a time.
        {"*SAV", {Number()}, in_turn, saved_states::Save},
        {"*RCL", {Number()}, in_turn, saved_states::Recall},
        // The sweep and the list: settings shared by every connection, taken by INITiate.
        {"[SOURce#:]FREQuency:MODE", {Keyword("CW|FIXed|SWEep|LIST")}, at_once, sweep::SetMode},
        {"[SOURce#:]FREQuency:MODE?", {}, at_once, sweep::QueryMode},
        {"[SOURce#:]FREQuency:STARt", {frequency}, at_once, sweep::SetStart},
        {"[SOURce#:]FREQuency:STARt?", {}, at_once, sweep::QueryStart},
        {"[SOURce#:]FREQuency:STOP", {frequency}, at_once, sweep::SetStop},
        {"[SOURce#:]FREQuency:STOP?", {}, at_once, sweep::QueryStop},
        {"[SOURce#:]FREQuency:CENTer", {Number(kKilohertz)}, at_once, sweep::SetCenter},
        {"[SOURce#:]FREQuency:CENTer?", {}, at_once, sweep::QueryCenter},
        {"[SOURce#:]FREQuency:SPAN", {Number(kKilohertz)}, at_once, sweep::SetSpan},
        {"[SOURce#:]FREQuency:SPAN?", {}, at_once, sweep::QuerySpan},
        {"[SOURce#:]SWEep:POINts", {Number()}, at_once, sweep::SetPoints},
        {"[SOURce#:]SWEep:POINts?", {}, at_once, sweep::QueryPoints},
        {"[SOURce#:]SWEep:DWELl", {Number(kSeconds)}, at_once, sweep::SetDwell},
        {"[SOURce#:]SWEep:DWELl?", {}, at_once, sweep::QueryDwell},
        {"[SOURce#:]SWEep:TIME", {Number(kSeconds)}, at_once, sweep::SetTime},
        {"[SOURce#:]SWEep:TIME?", {}, at_once, sweep::QueryTime},
        {"[SOURce#:]SWEep:SPACing", {Keyword("LINear|LOGarithmic")}, at_once, sweep::SetSpacing},
        {"[SOURce#:]SWEep:SPACing?", {}, at_once, sweep::QuerySpacing},
        {"[SOURce#:]LIST:FREQuency", {ListOf(Number(kKilohertz), kMostListPoints)}, at_once, sweep::SetListFrequencies},
        {"[SOURce#:]LIST:FREQuency?", {}, at_once, sweep::QueryListFrequencies},
        {"[SOURce#:]LIST:FREQuency:POINts?", {}, at_once, sweep::QueryListFrequencyPoints},
        {"[SOURce#:]LIST:DWELl", {ListOf(Number(kSeconds), kMostListPoints)}, at_once, sweep::SetListDwells},
        {"[SOURce#:]LIST:DWELl?", {}, at_once, sweep::QueryListDwells},
        {"[SOURce#:]LIST:DWELl:POINts?", {}, at_once, sweep::QueryListDwellPoints},
        {"[SOURce#:]LIST:PHASe", {ListOf(Number(kDegrees), kMostListPoints)}, at_once, phase::SetListPhases},
        {"[SOURce#:]LIST:PHASe?", {}, at_once, phase::QueryListPhases},
        {"[SOURce#:]LIST:PHASe:POINts?", {}, at_once, phase::QueryListPhasePoints},
        // The run itself goes on while the commands do; ABORt runs in turn with the port's work,
        // so that the step in progress is the sweep's last and FREQ? after it tells that one.
        {"INITiate[:IMMediate]", {}, at_once, sweep::Initiate},
        {"INITiate:CONTinuous", {Boolean()}, at_once, sweep::SetContinuous},
        {"INITiate:CONTinuous?", {}, at_once, sweep::QueryContinuous},
        {"ABORt", {}, in_turn, sweep::Abort},
    };
}

}  // namespace

const std::vector<Command> &CommandTable() {
    static const std::vector<Command> table = MakeTable();
    return table;
}

Found FindCommand(const std::vector<std::string> &nodes, bool common, bool query) {
    Found found;
    for (const Command &command : CommandTable()) {
        switch (MatchHeader(command.header, nodes, common, query)) {
        case HeaderMatch::kMatch: return {&command, Error::kNone};
        case HeaderMatch::kSuffixOutOfRange: found.error = Error::kHeaderSuffixOutOfRange; break;
        case HeaderMatch::kNone: break;
        }
    }
    return found;
}

}  // namespace scpi
