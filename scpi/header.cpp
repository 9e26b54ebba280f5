#include "scpi/header.h"

#include <stdexcept>

#include "scpi/characters.h"

namespace scpi {

namespace {

bool IsUpper(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

Mnemonic ReadMnemonic(std::string_view text) {
    Mnemonic mnemonic;
    if (!text.empty() && text.back() == '#') {
        mnemonic.numbered = true;
        text.remove_suffix(1);
    }
    std::size_t capitals = 0;
    while (capitals < text.size() && IsUpper(text[capitals])) ++capitals;
    if (capitals == 0) throw std::invalid_argument("a mnemonic without its short form: " + std::string(text));
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (at < capitals ? !IsUpper(c) : !IsLower(c)) {
            throw std::invalid_argument("not a mnemonic: " + std::string(text));
        }
        mnemonic.long_form += static_cast<char>(IsLower(c) ? c - 'a' + 'A' : c);
    }
    mnemonic.short_form = mnemonic.long_form.substr(0, capitals);
    return mnemonic;
}

// Splits the mnemonic's trailing digits off as its suffix: "SOURCE1" is "SOURCE" and "1".
void SplitSuffix(std::string_view sent, std::string_view &name, std::string_view &suffix) {
    std::size_t end = sent.size();
    while (end > 0 && IsDigit(sent[end - 1])) --end;
    name = sent.substr(0, end);
    suffix = sent.substr(end);
}

// Whether the suffix names the one channel: "1" ("01" too), or none at all.
bool IsFirstChannel(std::string_view suffix) {
    while (suffix.size() > 1 && suffix.front() == '0') suffix.remove_prefix(1);
    return suffix.empty() || suffix == "1";
}

HeaderMatch MatchNode(const HeaderNode &node, std::string_view sent) {
    std::string_view name, suffix;
    SplitSuffix(sent, name, suffix);
    HeaderMatch best = HeaderMatch::kNone;
    for (const Mnemonic &mnemonic : node.choices) {
        if (IsForm(mnemonic, sent)) return HeaderMatch::kMatch;  // no suffix, or digits of its own
        if (!suffix.empty() && mnemonic.numbered && IsForm(mnemonic, name)) {
            if (IsFirstChannel(suffix)) return HeaderMatch::kMatch;
            best = HeaderMatch::kSuffixOutOfRange;
        }
    }
    return best;
}

HeaderMatch Better(HeaderMatch a, HeaderMatch b) {
    if (a == HeaderMatch::kMatch || b == HeaderMatch::kMatch) return HeaderMatch::kMatch;
    if (a == HeaderMatch::kSuffixOutOfRange || b == HeaderMatch::kSuffixOutOfRange) return HeaderMatch::kSuffixOutOfRange;
    return HeaderMatch::kNone;
}

// A match of every node from `level` on with the sent mnemonics from `at` on; the worst of the
// nodes taken counts, the best of the ways to take them.
HeaderMatch MatchFrom(const HeaderPattern &pattern, std::size_t level, const std::vector<std::string> &nodes,
                      std::size_t at) {
    if (level == pattern.nodes.size()) return at == nodes.size() ? HeaderMatch::kMatch : HeaderMatch::kNone;
    const HeaderNode &node = pattern.nodes[level];
    HeaderMatch result = HeaderMatch::kNone;
    if (at < nodes.size()) {
        const HeaderMatch here = MatchNode(node, nodes[at]);
        if (here != HeaderMatch::kNone) {
            const HeaderMatch rest = MatchFrom(pattern, level + 1, nodes, at + 1);
            if (rest != HeaderMatch::kNone) result = here == HeaderMatch::kMatch ? rest : here;
        }
    }
    if (node.optional) result = Better(result, MatchFrom(pattern, level + 1, nodes, at));
    return result;
}

}  // namespace

bool IsForm(const Mnemonic &mnemonic, std::string_view upper) {
    return upper == mnemonic.short_form || upper == mnemonic.long_form;
}

std::vector<Mnemonic> ReadMnemonics(std::string_view notation) {
    std::vector<Mnemonic> mnemonics;
    for (;;) {
        const std::size_t bar = notation.find('|');
        mnemonics.push_back(ReadMnemonic(notation.substr(0, bar)));
        if (bar == std::string_view::npos) return mnemonics;
        notation.remove_prefix(bar + 1);
    }
}

HeaderPattern ReadHeaderPattern(std::string_view notation) {
    HeaderPattern pattern;
    if (!notation.empty() && notation.back() == '?') {
        pattern.query = true;
        notation.remove_suffix(1);
    }
    if (!notation.empty() && notation.front() == '*') {
        pattern.common = true;
        pattern.nodes.push_back({{ReadMnemonic(notation.substr(1))}, false});
        return pattern;
    }
    while (!notation.empty()) {
        if (notation.front() == ':') {
            notation.remove_prefix(1);
            continue;
        }
        HeaderNode node;
        std::string_view text;
        if (notation.front() == '[') {
            const std::size_t close = notation.find(']');
            if (close == std::string_view::npos) throw std::invalid_argument("an optional node left open");
            text = notation.substr(1, close - 1);
            notation.remove_prefix(close + 1);
            node.optional = true;
        } else {
            const std::size_t end = notation.find_first_of(":[");
            text = notation.substr(0, end);
            notation.remove_prefix(end == std::string_view::npos ? notation.size() : end);
        }
        // The colons inside brackets ("[:CW|:FIXed]", "[SOURce#:]") only show where the node goes.
        std::string bare;
        for (const char c : text) {
            if (c != ':') bare += c;
        }
        node.choices = ReadMnemonics(bare);
        pattern.nodes.push_back(std::move(node));
    }
    if (pattern.nodes.empty()) throw std::invalid_argument("a header without a mnemonic");
    return pattern;
}

HeaderMatch MatchHeader(const HeaderPattern &pattern, const std::vector<std::string> &nodes, bool common, bool query) {
    if (pattern.common != common || pattern.query != query) return HeaderMatch::kNone;
    return MatchFrom(pattern, 0, nodes, 0);
}

}  // namespace scpi
