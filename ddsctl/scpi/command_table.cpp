#include "command_table.h"

#include "frequency_answers.h"
#include "preset_range.h"
#include "sweep_handlers.h"

namespace scpi {

Command::Command(const char *notation_, std::vector<Parameter> parameters_, Runs runs_, Handler handler_)
    : notation(notation_), header(ReadHeaderPattern(notation_)), parameters(std::move(parameters_)), runs(runs_),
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
             const bool done = c.instrument.Program(kDefaultKhz) && c.instrument.SetOutput(true);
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
         [](Context &c, const Values &) { return Answer(ErrorText(c.errors.Next())); }},
        {"SYSTem:VERSion?", {}, at_once, [](Context &, const Values &) { return Answer(kScpiVersion); }},
        {"[SOURce#:]FREQuency[:CW|:FIXed]", {frequency}, in_turn, SetFrequency},
        {"[SOURce#:]FREQuency[:CW|:FIXed]?", {Optional(Keyword("MINimum|MAXimum"))}, at_once, QueryFrequency},
        {"OUTPut#[:STATe]", {Boolean()}, in_turn,
         [](Context &c, const Values &values) {
             return c.instrument.SetOutput(values[0].number != 0) ? Done() : Refuse(Error::kHardware);
         }},
        {"OUTPut#[:STATe]?", {}, at_once,
         [](Context &c, const Values &) { return Answer(c.instrument.OutputOn() ? "1" : "0"); }},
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
