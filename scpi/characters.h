// The characters of a program message, as SCPI reads them: ASCII only, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace scpi {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The blanks between a header and its parameters, around a parameter and around a unit: space and
// tab, and the CR of a line that ends in CR LF.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Headers, keywords and suffixes are compared in upper case.
inline std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char &c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

}  // namespace scpi
