// The words of a command, from the command line or from a line of `run`, as options and operands.
// Options may stand anywhere among the operands; a number and its unit may be one word or two.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "controller/module_clock.h"
#include "ddsctl/refusal.h"
#include "steps/sweep_request.h"

namespace ddsctl {

// The long name of an option that takes a value, and its one-letter name if it has one.
struct ValueOption {
    std::string name;  // "--step"
    char letter = 0;   // 'p' for -p
};

struct SplitWords {
    std::vector<std::string> operands;             // a unit word joined to the number before it
    std::map<std::string, std::string> values;     // by long name; the last one given counts
    std::vector<std::string> flags;                // --help, --version, as given
};

// Splits the words; a word of letters alone after a number, an operand or an option's value, is
// joined to it as its unit. `value_options` are those that take a value and `flag_options` those that do
// not (long names, with "-h" and "-V" standing for "--help" and "--version"). A word that begins with
// "-" followed by a digit or a point is a negative number, not an option; "--" ends the options.
std::variant<SplitWords, Refusal> Split(const std::vector<std::string> &words,
                                        const std::vector<ValueOption> &value_options,
                                        const std::vector<std::string> &flag_options);

// The words of a line of text before any comment (from "#" to its end), apart at blanks, tabs,
// carriage returns and line feeds, so that lines written with CR LF read the same.
std::vector<std::string> LineWords(std::string_view line);

// A whole number, 0 or more, in decimal digits.
std::optional<std::uint64_t> ReadCount(const std::string &text);

// A sweep's start, stop and options, as `sweep START STOP (--step STEP | --points N) [--spacing
// lin|log] [--shape up|triangle] [--dwell T | --time T] [--repeat N]` gives them; `operands` are
// START and STOP. --time is a pass's whole time, shared out as each step's dwell. Refused when something is missing or out of range
// for the module's clock.
std::variant<steps::SweepRequest, Refusal> ReadSweep(const std::vector<std::string> &operands,
                                              const std::map<std::string, std::string> &values,
                                              double clock_khz = control::kNominalClockKhz);

}  // namespace ddsctl
