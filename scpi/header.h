// A command's header as the command table writes it, in SCPI's own notation, and whether a header
// that a client sent is that command's:
//   "*IDN?"                              a common command
//   "[SOURce#:]FREQuency[:CW|:FIXed]?"   mnemonics between ":", the short form in capitals and the
//                                        rest of the long form in small letters; an optional node
//                                        in brackets, its alternatives between "|"; "#" after a
//                                        mnemonic that takes a numeric suffix; "?" for a query
// This instrument has one channel, so a numeric suffix is 1 or left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scpi {

struct Mnemonic {
    std::string short_form;  // "FREQ"
    std::string long_form;   // "FREQUENCY"
    bool numbered = false;   // takes a numeric suffix: "SOURce1"
};

struct HeaderNode {
    std::vector<Mnemonic> choices;  // one, or the alternatives of an optional node
    bool optional = false;
};

struct HeaderPattern {
    bool common = false;  // "*IDN?"
    bool query = false;
    std::vector<HeaderNode> nodes;
};

// The pattern of a header written as above; throws std::invalid_argument for one that is not, a
// fault of the table.
HeaderPattern ReadHeaderPattern(std::string_view notation);

// Whether the mnemonic, in upper case, is the short or the long form: "FREQ", "FREQUENCY".
bool IsForm(const Mnemonic &mnemonic, std::string_view upper);

// Mnemonics read from the notation "MINimum|MAXimum": the keywords of a parameter.
std::vector<Mnemonic> ReadMnemonics(std::string_view notation);

enum class HeaderMatch {
    kNone,               // another command's header
    kMatch,
    kSuffixOutOfRange,   // this command's, but with a numeric suffix it does not have: -114
};

// Whether the header's mnemonics (upper case, each with the numeric suffix it was sent with) are
// the pattern's; `common` and `query` as the header was sent.
HeaderMatch MatchHeader(const HeaderPattern &pattern, const std::vector<std::string> &nodes, bool common, bool query);

}  // namespace scpi
