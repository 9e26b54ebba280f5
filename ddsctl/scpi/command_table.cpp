#include "command_table.h"

#include "frequency_answers.h"
#include "preset_range.h"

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
    if (!PresetInRange(kilohertz, clock)) return Refuse(Error::kDataOutOfRange);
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
    return {
        {"*IDN?", {}, at_once, [](Context &c, const Values &) { return Answer(c.instrument.Identity()); }},
        // As at start-up: the start-up frequency, the output on.
        {"*RST", {}, in_turn,
         [](Context &c, const Values &) {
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
        // failed with its error queued). A command that goes on after it returns would have them
        // wait for it.
        {"*OPC", {}, at_once,
         [](Context &c, const Values &) {
             c.errors.SetOperationComplete();
             return Done();
         }},
        {"*OPC?", {}, at_once, [](Context &, const Values &) { return Answer("1"); }},
        {"*WAI", {}, at_once, [](Context &, const Values &) { return Done(); }},
        {"*ESR?", {}, at_once,
         [](Context &c, const Values &) { return Answer(std::to_string(c.errors.TakeEventStatus())); }},
        {"SYSTem:ERRor[:NEXT]?", {}, at_once,
         [](Context &c, const Values &) { return Answer(ErrorText(c.errors.Next())); }},
        {"SYSTem:VERSion?", {}, at_once, [](Context &, const Values &) { return Answer(kScpiVersion); }},
        {"[SOURce#:]FREQuency[:CW|:FIXed]", {NumberOrSpecial(kKilohertz)}, in_turn, SetFrequency},
        {"[SOURce#:]FREQuency[:CW|:FIXed]?", {Optional(Keyword("MINimum|MAXimum"))}, at_once, QueryFrequency},
        {"OUTPut#[:STATe]", {Boolean()}, in_turn,
         [](Context &c, const Values &values) {
             return c.instrument.SetOutput(values[0].number != 0) ? Done() : Refuse(Error::kHardware);
         }},
        {"OUTPut#[:STATe]?", {}, at_once,
         [](Context &c, const Values &) { return Answer(c.instrument.OutputOn() ? "1" : "0"); }},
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
