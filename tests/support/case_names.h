// Names for the cases of parameterized tests, made of the letters, digits and underscores that
// test names may hold.
#pragma once

#include <cctype>
#include <iomanip>
#include <sstream>
#include <string>

namespace testsupport {

// The text's letters and digits, each run of anything else one underscore, none at either end:
// "/dev/null" gives "dev_null".
inline std::string Identifier(const std::string &text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    if (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// A case by its number and a text that tells it: (3, "set 12 kHzz") gives "3_set_12_kHzz".
inline std::string NumberedName(std::size_t index, const std::string &text) {
    const std::string words = Identifier(text);
    return std::to_string(index) + (words.empty() ? "" : "_" + words);
}

// The same, with as many of the text's first words (between blanks) as keep the name within
// `most` characters, an option ("-p", "--points") kept or left out with the word after it: the
// number tells the case apart, the words tell a reader which it is, and the whole text is in the
// case's printed parameter. (3, "sweep 0.5 2 --points 4", 16) gives "3_sweep_0_5_2".
inline std::string NumberedName(std::size_t index, const std::string &text, std::size_t most) {
    std::istringstream words(text);
    std::string kept, word;
    while (words >> word) {
        const bool option = word.size() > 1 && word[0] == '-' && std::isalpha(static_cast<unsigned char>(word.back()));
        std::string value;
        if (option && words >> value) word += " " + value;
        if (NumberedName(index, kept + " " + word).size() > most) break;
        kept += " " + word;
    }
    return NumberedName(index, kept);
}

// A frequency as a name: 100.5 gives "100_5kHz", -1 gives "Minus1kHz".
inline std::string KilohertzName(double kilohertz) {
    std::ostringstream text;
    text << std::setprecision(15) << (kilohertz < 0 ? -kilohertz : kilohertz);
    return (kilohertz < 0 ? "Minus" : "") + Identifier(text.str()) + "kHz";
}

}  // namespace testsupport
