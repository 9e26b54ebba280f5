#include "scpi/message.h"

#include "scpi/characters.h"

namespace scpi {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits at `separator` outside quoted strings; false when a quote is left open.
bool SplitOutsideQuotes(std::string_view text, char separator, std::vector<std::string_view> &parts) {
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == separator) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    parts.push_back(text.substr(start));
    return quote == 0;
}

// A mnemonic: a letter, then letters, digits or "_".
bool IsMnemonic(std::string_view text) {
    if (text.empty() || !IsLetter(text.front())) return false;
    for (const char c : text) {
        if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    }
    return true;
}

// Only printable ASCII and blanks belong in a program message.
bool AllPrintable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r') || byte >= 0x7F) return false;
    }
    return true;
}

Unit SyntaxError() {
    Unit unit;
    unit.error = Error::kSyntax;
    return unit;
}

Unit ReadUnit(std::string_view text) {
    text = Trimmed(text);
    std::size_t header_end = 0;
    while (header_end < text.size() && !IsBlank(text[header_end])) ++header_end;
    std::string_view header = text.substr(0, header_end);
    const std::string_view rest = Trimmed(text.substr(header_end));

    Unit unit;
    if (!header.empty() && header.back() == '?') {
        unit.query = true;
        header.remove_suffix(1);
    }
    if (!header.empty() && header.front() == '*') {
        unit.common = true;
        header.remove_prefix(1);
        if (!IsMnemonic(header)) return SyntaxError();
        unit.nodes.push_back(Upper(header));
    } else {
        if (!header.empty() && header.front() == ':') {
            unit.from_root = true;
            header.remove_prefix(1);
        }
        std::vector<std::string_view> nodes;
        SplitOutsideQuotes(header, ':', nodes);
        for (const std::string_view node : nodes) {
            if (!IsMnemonic(node)) return SyntaxError();
            unit.nodes.push_back(Upper(node));
        }
    }
    if (!rest.empty()) {
        std::vector<std::string_view> parameters;
        SplitOutsideQuotes(rest, ',', parameters);
        for (const std::string_view parameter : parameters) {
            const std::string_view trimmed = Trimmed(parameter);
            if (trimmed.empty()) return SyntaxError();
            unit.parameters.emplace_back(trimmed);
        }
    }
    return unit;
}

}  // namespace

std::vector<Unit> ReadMessage(std::string_view line) {
    std::vector<Unit> units;
    if (Trimmed(line).empty()) return units;
    if (!AllPrintable(line)) {
        units.push_back(SyntaxError());
        return units;
    }
    std::vector<std::string_view> parts;
    if (!SplitOutsideQuotes(line, ';', parts)) {
        units.push_back(SyntaxError());
        return units;
    }
    if (parts.size() > 1 && Trimmed(parts.back()).empty()) parts.pop_back();
    for (const std::string_view part : parts) {
        units.push_back(Trimmed(part).empty() ? SyntaxError() : ReadUnit(part));
    }
    return units;
}

}  // namespace scpi
