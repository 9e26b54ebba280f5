// Small rules for values as a person types them, shared by the readers of frequencies, clocks and
// times.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace control {

// The blanks of a typed value, which a number's reading drops wherever they stand: space, tab and
// line feed.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The text in double quotes, as messages show what the user gave: "\"12 parsecs\"".
inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The text without the blanks, tabs and line feeds at its ends.
inline std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether the two texts are the same but for the letters' case.
inline bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace control
