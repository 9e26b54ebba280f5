// A command's parameters as the command table writes them, and the one reader of what a client
// sends for them: numbers with their units, MINimum, MAXimum and DEFault, booleans, keywords, and
// lists of numbers. Every parameter of every command is read here and nowhere else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scpi/error_codes.h"
#include "scpi/header.h"

namespace scpi {

// The suffixes a number takes and the power of ten that each gives it in the unit the handler
// works in, with the power of a number sent without one.
struct Suffix {
    const char *name;  // upper case
    int power;
    double factor = 1;  // for a unit that is no power of ten of the handler's (RAD in degrees)
};
struct Units {
    int bare_power;
    std::vector<Suffix> suffixes;
};

// Frequencies in kHz: Hz without a suffix, HZ, KHZ, MHZ and MAHZ (both mega in SCPI), GHZ.
extern const Units kKilohertz;
// Times in seconds: S without a suffix, KS, S, MS, US, NS.
extern const Units kSeconds;
// Angles in degrees: degrees without a suffix, DEG, RAD.
extern const Units kDegrees;
// Voltages, only to be read and refused: V without a suffix, V, MV, VPP, MVPP, VRMS, MVRMS, DBM.
extern const Units kVolts;
// Counts and other plain numbers: no suffix.
extern const Units kPlain;

enum class Special { kNone, kMinimum, kMaximum, kDefault };

struct Parameter {
    enum class Kind { kNumber, kBoolean, kKeyword, kText };
    Kind kind = Kind::kNumber;
    const Units *units = &kPlain;      // kNumber
    bool specials = false;             // kNumber: MINimum, MAXimum and DEFault too
    std::vector<Mnemonic> keywords;    // kKeyword: the ones taken
    bool optional = false;             // may be left out; only the last ones are
    std::size_t most = 1;              // above 1: a list of up to this many, more is -223
};

// The parameters as the table writes them.
Parameter Number(const Units &units = kPlain);
Parameter NumberOrSpecial(const Units &units);            // MINimum, MAXimum, DEFault too
Parameter Boolean();                                       // ON, OFF, 1, 0
Parameter Keyword(std::string_view notation);              // "CW|FIXed|SWEep|LIST"
Parameter Optional(Parameter parameter);
Parameter ListOf(Parameter number, std::size_t most);      // "f,f,...", one to `most` numbers
// Up to `most` parameters of any kind, as they were sent: for a command whose parameters name
// each other ("FRQ,1000,AMP,2"), which its handler reads with ReadNumber.
Parameter Texts(std::size_t most);

// What was sent for one parameter.
struct Value {
    bool given = false;             // false for an optional one left out
    double number = 0;              // a number in the unit's own terms (kHz, s); a boolean as 1 or 0
    Special special = Special::kNone;
    std::size_t keyword = 0;        // which of the keywords
    std::vector<double> numbers;    // a list's
    std::vector<std::string> texts; // Texts': each as it was sent
};

// The values of the parameters sent, or the error that refuses them before the command runs.
using Values = std::vector<Value>;
std::variant<Values, Error> ReadParameters(const std::vector<Parameter> &parameters,
                                           const std::vector<std::string> &sent);

// One decimal number with its suffix in `units` ("10.7 MHZ", "1e3", "-.5e-3KHZ"): its value
// rounded once to the nearest double (a unit's factor, as RAD's, rounds once more), or why it is
// refused. A value that a double cannot hold to within its precision is refused with -222, never
// given as another: a magnitude beyond the largest double, or one that is not zero but below the
// smallest normal double, before or after the unit's factor.
std::variant<double, Error> ReadNumber(std::string_view text, const Units &units);

}  // namespace scpi
