#include "scpi/parameter.h"

#include <charconv>
#include <cmath>
#include <string>

#include "scpi/characters.h"

namespace scpi {

const Units kKilohertz = {-3, {{"HZ", -3}, {"KHZ", 0}, {"MHZ", 3}, {"MAHZ", 3}, {"GHZ", 6}}};
const Units kSeconds = {0, {{"KS", 3}, {"S", 0}, {"MS", -3}, {"US", -6}, {"NS", -9}}};
const Units kDegrees = {0, {{"DEG", 0}, {"RAD", 0, 180 / 3.14159265358979323846}}};
const Units kVolts = {0, {{"V", 0}, {"MV", -3}, {"VPP", 0}, {"MVPP", -3}, {"VRMS", 0}, {"MVRMS", -3}, {"DBM", 0}}};
const Units kPlain = {0, {}};

Parameter Number(const Units &units) {
    Parameter parameter;
    parameter.units = &units;
    return parameter;
}

Parameter NumberOrSpecial(const Units &units) {
    Parameter parameter = Number(units);
    parameter.specials = true;
    return parameter;
}

Parameter Boolean() {
    Parameter parameter;
    parameter.kind = Parameter::Kind::kBoolean;
    return parameter;
}

Parameter Keyword(std::string_view notation) {
    Parameter parameter;
    parameter.kind = Parameter::Kind::kKeyword;
    parameter.keywords = ReadMnemonics(notation);
    return parameter;
}

Parameter Optional(Parameter parameter) {
    parameter.optional = true;
    return parameter;
}

Parameter ListOf(Parameter number, std::size_t most) {
    number.most = most;
    return number;
}

namespace {

// What kind of program data a parameter is, by its first character.
enum class DataKind { kNumeric, kCharacter, kString, kOther };

DataKind KindOf(std::string_view text) {
    const char first = text.empty() ? '\0' : text.front();
    if (IsDigit(first) || first == '+' || first == '-' || first == '.') return DataKind::kNumeric;
    if (IsLetter(first)) return DataKind::kCharacter;
    if (first == '"' || first == '\'') return DataKind::kString;
    return DataKind::kOther;
}

const Mnemonic kMinimum{"MIN", "MINIMUM"};
const Mnemonic kMaximum{"MAX", "MAXIMUM"};
const Mnemonic kDefault{"DEF", "DEFAULT"};

// The error for data of a kind the parameter never takes.
Error NotTaken(DataKind kind) {
    switch (kind) {
    case DataKind::kNumeric: return Error::kNumericDataNotAllowed;
    case DataKind::kCharacter: return Error::kCharacterDataNotAllowed;
    case DataKind::kString: return Error::kStringDataNotAllowed;
    case DataKind::kOther: break;
    }
    return Error::kSyntax;
}

std::variant<Value, Error> ReadNumberValue(const Parameter &parameter, std::string_view text) {
    Value value;
    value.given = true;
    const DataKind kind = KindOf(text);
    if (kind == DataKind::kCharacter && parameter.specials) {
        const std::string upper = Upper(text);
        if (IsForm(kMinimum, upper)) value.special = Special::kMinimum;
        else if (IsForm(kMaximum, upper)) value.special = Special::kMaximum;
        else if (IsForm(kDefault, upper)) value.special = Special::kDefault;
        else return Error::kIllegalParameterValue;
        return value;
    }
    if (kind != DataKind::kNumeric) return NotTaken(kind);
    const std::variant<double, Error> number = ReadNumber(text, *parameter.units);
    if (const Error *error = std::get_if<Error>(&number)) return *error;
    value.number = std::get<double>(number);
    return value;
}

std::variant<Value, Error> ReadBoolean(std::string_view text) {
    Value value;
    value.given = true;
    const DataKind kind = KindOf(text);
    if (kind == DataKind::kCharacter) {
        const std::string upper = Upper(text);
        if (upper != "ON" && upper != "OFF") return Error::kIllegalParameterValue;
        value.number = upper == "ON" ? 1 : 0;
        return value;
    }
    if (kind != DataKind::kNumeric) return NotTaken(kind);
    const std::variant<double, Error> number = ReadNumber(text, kPlain);
    if (const Error *error = std::get_if<Error>(&number)) return *error;
    value.number = std::get<double>(number);
    if (value.number != 0 && value.number != 1) return Error::kIllegalParameterValue;
    return value;
}

std::variant<Value, Error> ReadKeyword(const Parameter &parameter, std::string_view text) {
    Value value;
    value.given = true;
    const DataKind kind = KindOf(text);
    if (kind != DataKind::kCharacter) return NotTaken(kind);
    const std::string upper = Upper(text);
    for (std::size_t k = 0; k < parameter.keywords.size(); ++k) {
        if (IsForm(parameter.keywords[k], upper)) {
            value.keyword = k;
            return value;
        }
    }
    return Error::kIllegalParameterValue;
}

std::variant<Value, Error> ReadOne(const Parameter &parameter, std::string_view text) {
    switch (parameter.kind) {
    case Parameter::Kind::kNumber: return ReadNumberValue(parameter, text);
    case Parameter::Kind::kBoolean: return ReadBoolean(text);
    case Parameter::Kind::kKeyword: return ReadKeyword(parameter, text);
    }
    return Error::kSyntax;
}

}  // namespace

std::variant<double, Error> ReadNumber(std::string_view text, const Units &units) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::string mantissa;
    bool digits = false;
    bool nonzero = false;
    const auto take_digits = [&] {
        while (at < text.size() && IsDigit(text[at])) {
            digits = true;
            nonzero = nonzero || text[at] != '0';
            mantissa += text[at++];
        }
    };
    take_digits();
    if (at < text.size() && text[at] == '.') {
        mantissa += text[at++];
        take_digits();
    }
    if (!digits) return Error::kSyntax;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent_negative = text[at++] == '-';
        const std::size_t first = at;
        while (at < text.size() && IsDigit(text[at])) {
            // Past this, the mantissa of a line's length cannot bring the value back to a double's
            // range either way; held here so that the exponent itself cannot overflow.
            if (exponent < 1000000) exponent = exponent * 10 + (text[at] - '0');
            ++at;
        }
        if (at == first) return Error::kSyntax;
        if (exponent_negative) exponent = -exponent;
    }
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::string_view suffix = text.substr(at);
    int power = units.bare_power;
    double factor = 1;
    if (!suffix.empty()) {
        for (const char c : suffix) {
            if (!IsLetter(c)) return Error::kSyntax;
        }
        if (units.suffixes.empty()) return Error::kSuffixNotAllowed;
        const std::string upper = Upper(suffix);
        bool found = false;
        for (const Suffix &known : units.suffixes) {
            if (upper == known.name) {
                power = known.power;
                factor = known.factor;
                found = true;
            }
        }
        if (!found) return Error::kInvalidSuffix;
    }
    // The decimal digits with the whole power of ten, rounded once to the nearest double.
    const std::string exact = mantissa + "e" + std::to_string(exponent + power);
    double value = 0;
    const auto result = std::from_chars(exact.data(), exact.data() + exact.size(), value);
    if (result.ec == std::errc::result_out_of_range) return Error::kDataOutOfRange;
    if (result.ec != std::errc() || result.ptr != exact.data() + exact.size()) return Error::kSyntax;
    // A subnormal double has fewer digits than the text may need, and zero is another value.
    if (nonzero && !std::isnormal(value)) return Error::kDataOutOfRange;
    value *= factor;
    if (nonzero && !std::isnormal(value)) return Error::kDataOutOfRange;
    return negative ? -value : value;
}

std::variant<Values, Error> ReadParameters(const std::vector<Parameter> &parameters,
                                           const std::vector<std::string> &sent) {
    Values values;
    std::size_t at = 0;
    for (const Parameter &parameter : parameters) {
        if (at == sent.size()) {
            if (!parameter.optional) return Error::kMissingParameter;
            values.emplace_back();
            continue;
        }
        if (parameter.most > 1) {
            // A list takes the rest.
            if (sent.size() - at > parameter.most) return Error::kTooMuchData;
            Value list;
            list.given = true;
            for (; at < sent.size(); ++at) {
                const std::variant<Value, Error> one = ReadOne(parameter, sent[at]);
                if (const Error *error = std::get_if<Error>(&one)) return *error;
                list.numbers.push_back(std::get<Value>(one).number);
            }
            values.push_back(std::move(list));
            continue;
        }
        std::variant<Value, Error> one = ReadOne(parameter, sent[at++]);
        if (const Error *error = std::get_if<Error>(&one)) return *error;
        values.push_back(std::move(std::get<Value>(one)));
    }
    if (at < sent.size()) return Error::kParameterNotAllowed;
    return values;
}

}  // namespace scpi
