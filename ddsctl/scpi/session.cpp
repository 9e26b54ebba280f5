#include "session.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "message.h"
#include "preset_range.h"
#include "tuning_word.h"

namespace scpi {

namespace {

// One level of a header: its short and long forms; an optional one may be left out.
struct Node {
    const char *short_form;
    const char *long_form;
    bool optional = false;
};

using Pattern = std::vector<Node>;

const Pattern kFrequencyCw = {{"SOUR", "SOURCE", true}, {"FREQ", "FREQUENCY"}, {"CW", "CW", true}};
const Pattern kFrequencyFixed = {{"SOUR", "SOURCE", true}, {"FREQ", "FREQUENCY"}, {"FIX", "FIXED", true}};
const Pattern kOutputState = {{"OUTP", "OUTPUT"}, {"STAT", "STATE", true}};
const Pattern kSystemError = {{"SYST", "SYSTEM"}, {"ERR", "ERROR"}, {"NEXT", "NEXT", true}};
const Pattern kSystemVersion = {{"SYST", "SYSTEM"}, {"VERS", "VERSION"}};

bool Matches(const std::vector<std::string> &nodes, std::size_t at, const Pattern &pattern, std::size_t level) {
    if (level == pattern.size()) return at == nodes.size();
    const Node &node = pattern[level];
    if (at < nodes.size() && (nodes[at] == node.short_form || nodes[at] == node.long_form) &&
        Matches(nodes, at + 1, pattern, level + 1)) {
        return true;
    }
    return node.optional && Matches(nodes, at, pattern, level + 1);
}

bool Matches(const std::vector<std::string> &nodes, const Pattern &pattern) { return Matches(nodes, 0, pattern, 0); }

enum class Header { kNone, kFrequency, kOutput, kSystemError, kSystemVersion };

Header Find(const std::vector<std::string> &nodes) {
    if (Matches(nodes, kFrequencyCw) || Matches(nodes, kFrequencyFixed)) return Header::kFrequency;
    if (Matches(nodes, kOutputState)) return Header::kOutput;
    if (Matches(nodes, kSystemError)) return Header::kSystemError;
    if (Matches(nodes, kSystemVersion)) return Header::kSystemVersion;
    return Header::kNone;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char &c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

bool IsKeyword(std::string_view text, const char *short_form, const char *long_form) {
    const std::string upper = Upper(text);
    return upper == short_form || upper == long_form;
}

bool StartsWithLetter(std::string_view text) {
    return !text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// Powers of ten from a suffix to kHz.
std::optional<int> SuffixPower(std::string_view suffix) {
    const std::string upper = Upper(suffix);
    if (upper.empty() || upper == "HZ") return -3;
    if (upper == "KHZ") return 0;
    if (upper == "MHZ" || upper == "MAHZ") return 3;
    if (upper == "GHZ") return 6;
    return std::nullopt;
}

}  // namespace

std::optional<double> ReadFrequencyParameter(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::string mantissa;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') mantissa += text[at++], digits = true;
    if (at < text.size() && text[at] == '.') {
        mantissa += text[at++];
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') mantissa += text[at++], digits = true;
    }
    if (!digits) return std::nullopt;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Beyond any double either way; kept from overflowing.
            if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
            ++at;
        }
        if (at == first) return std::nullopt;
        if (exponent_negative) exponent = -exponent;
    }
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::optional<int> power = SuffixPower(text.substr(at));
    if (!power) return std::nullopt;
    // The decimal digits with the whole power of ten, rounded once to the nearest double.
    const std::string exact = mantissa + "e" + std::to_string(exponent + *power);
    double value = 0;
    const auto result = std::from_chars(exact.data(), exact.data() + exact.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        value = exponent + *power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double MaximumKhz(double clock_khz) {
    double kilohertz = 2147483647.0 / 4294967296.0 * clock_khz;
    while (PresetInRange(std::nextafter(kilohertz, INFINITY), clock_khz) &&
           synth::TuningWord(kilohertz, clock_khz) < 2147483647) {
        kilohertz = std::nextafter(kilohertz, INFINITY);
    }
    while (!PresetInRange(kilohertz, clock_khz)) kilohertz = std::nextafter(kilohertz, 0.0);
    return kilohertz;
}

std::string ActualFrequencyText(double kilohertz, double clock_khz) {
    const double hertz = synth::MadeKilohertz(synth::TuningWord(kilohertz, clock_khz), clock_khz) * 1000;
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, hertz, std::chars_format::scientific, 9).ptr;
    std::string answer(text, end);
    for (char &c : answer) {
        if (c == 'e') c = 'E';
    }
    return answer;
}

std::optional<std::string> Session::Execute(std::string_view line) {
    std::string answers;
    bool answered = false;
    for (const Unit &unit : ReadMessage(line)) {
        if (const std::optional<std::string> answer = Run(unit)) {
            if (answered) answers += ";";
            answers += *answer;
            answered = true;
        }
    }
    if (!answered) return std::nullopt;
    return answers;
}

std::optional<std::string> Session::Fail(Error error) {
    errors_.Push(error);
    return std::nullopt;
}

std::optional<std::string> Session::Run(const Unit &unit) {
    if (unit.error != Error::kNone) return Fail(unit.error);
    if (unit.common) return RunCommon(unit);
    // A header after ";" starts from the path of the one before it, or else from the root.
    std::vector<std::string> nodes;
    Header header = Header::kNone;
    if (!unit.from_root && !path_.empty()) {
        nodes = path_;
        nodes.insert(nodes.end(), unit.nodes.begin(), unit.nodes.end());
        header = Find(nodes);
    }
    if (header == Header::kNone) {
        nodes = unit.nodes;
        header = Find(nodes);
    }
    if (header == Header::kNone) return Fail(Error::kUndefinedHeader);
    path_.assign(nodes.begin(), nodes.end() - 1);

    switch (header) {
    case Header::kFrequency:
        return Frequency(unit, unit.query);
    case Header::kOutput:
        return Output(unit, unit.query);
    case Header::kSystemError:
        if (!unit.query) return Fail(Error::kUndefinedHeader);
        if (!unit.parameters.empty()) return Fail(Error::kParameterNotAllowed);
        return ErrorText(errors_.Next());
    case Header::kSystemVersion:
        if (!unit.query) return Fail(Error::kUndefinedHeader);
        if (!unit.parameters.empty()) return Fail(Error::kParameterNotAllowed);
        return std::string(kScpiVersion);
    case Header::kNone:
        break;
    }
    return Fail(Error::kUndefinedHeader);
}

std::optional<std::string> Session::RunCommon(const Unit &unit) {
    const std::string &name = unit.nodes.front();
    const bool known = name == "IDN" || name == "RST" || name == "CLS" || name == "OPC" || name == "WAI" ||
                       name == "ESR";
    if (!known) return Fail(Error::kUndefinedHeader);
    // Which of them are queries, which commands, and which both.
    const bool query_only = name == "IDN" || name == "ESR";
    const bool command_only = name == "RST" || name == "CLS" || name == "WAI";
    if ((unit.query && command_only) || (!unit.query && query_only)) return Fail(Error::kUndefinedHeader);
    if (!unit.parameters.empty()) return Fail(Error::kParameterNotAllowed);

    if (name == "IDN") return instrument_.Identity();
    if (name == "ESR") return std::to_string(errors_.TakeEventStatus());
    if (name == "OPC") {
        // Every call returns once its words are on the lines, so all asked for so far is done.
        if (unit.query) return std::string("1");
        errors_.SetOperationComplete();
        return std::nullopt;
    }
    if (name == "CLS") {
        errors_.Clear();
        return std::nullopt;
    }
    if (name == "RST") {
        // As at start-up: the start-up frequency, the output on.
        if (!instrument_.Program(kDefaultKhz) || !instrument_.SetOutput(true)) return Fail(Error::kHardware);
        return std::nullopt;
    }
    return std::nullopt;  // *WAI: commands already run one after the other
}

std::optional<std::string> Session::Frequency(const Unit &unit, bool query) {
    const double clock = instrument_.ClockKhz();
    if (query) {
        if (unit.parameters.size() > 1) return Fail(Error::kParameterNotAllowed);
        if (unit.parameters.empty()) return ActualFrequencyText(instrument_.FrequencyKhz(), clock);
        const std::string &which = unit.parameters.front();
        if (IsKeyword(which, "MIN", "MINIMUM")) return ActualFrequencyText(0, clock);
        if (IsKeyword(which, "MAX", "MAXIMUM")) return ActualFrequencyText(MaximumKhz(clock), clock);
        return Fail(StartsWithLetter(which) ? Error::kCommand : Error::kSyntax);
    }
    if (unit.parameters.empty()) return Fail(Error::kMissingParameter);
    if (unit.parameters.size() > 1) return Fail(Error::kParameterNotAllowed);
    const std::string &value = unit.parameters.front();
    double kilohertz = 0;
    if (IsKeyword(value, "MIN", "MINIMUM")) {
        kilohertz = 0;
    } else if (IsKeyword(value, "MAX", "MAXIMUM")) {
        kilohertz = MaximumKhz(clock);
    } else if (IsKeyword(value, "DEF", "DEFAULT")) {
        kilohertz = kDefaultKhz;
    } else if (const std::optional<double> read = ReadFrequencyParameter(value)) {
        kilohertz = *read;
    } else {
        return Fail(StartsWithLetter(value) ? Error::kCommand : Error::kSyntax);
    }
    // Refused before anything is sent.
    if (!PresetInRange(kilohertz, clock)) return Fail(Error::kDataOutOfRange);
    if (!instrument_.Program(kilohertz)) return Fail(Error::kHardware);
    return std::nullopt;
}

std::optional<std::string> Session::Output(const Unit &unit, bool query) {
    if (query) {
        if (!unit.parameters.empty()) return Fail(Error::kParameterNotAllowed);
        return std::string(instrument_.OutputOn() ? "1" : "0");
    }
    if (unit.parameters.empty()) return Fail(Error::kMissingParameter);
    if (unit.parameters.size() > 1) return Fail(Error::kParameterNotAllowed);
    const std::string state = Upper(unit.parameters.front());
    bool on = false;
    if (state == "ON" || state == "1") {
        on = true;
    } else if (state != "OFF" && state != "0") {
        return Fail(StartsWithLetter(state) ? Error::kCommand : Error::kSyntax);
    }
    if (!instrument_.SetOutput(on)) return Fail(Error::kHardware);
    return std::nullopt;
}

}  // namespace scpi
