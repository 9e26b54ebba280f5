// The manual keeps up with the programs: every command of the SCPI command table has its row on
// the manual's SCPI page, and every command and option that ddsctl --help names has its entry in
// ddsctl(1) and its row on the manual's ddsctl page, and all three tell the same longest line.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/command_table.h"
#include "process/input_reader.h"
#include "tests/support/command_output.h"

namespace {

std::string Contents(const std::string &path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string &text, const std::string &start) { return text.rfind(start, 0) == 0; }

std::string FirstWord(const std::string &text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find(' ', begin) - begin);
}

// The first cells of the rows of the Markdown table that starts with the header row given,
// without the row under the header.
std::vector<std::string> FirstCells(const std::string &document, const std::string &header_row) {
    std::vector<std::string> cells;
    bool in_table = false;
    for (const std::string &line : Lines(document)) {
        if (line == header_row) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (!StartsWith(line, "|")) break;
        if (StartsWith(line, "|---")) continue;
        // A cell ends at the first "|" that is not written "\|".
        std::string cell;
        for (std::size_t at = 1; at < line.size() && line[at] != '|'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size() && line[at + 1] == '|') ++at;
            cell += line[at];
        }
        cells.push_back(cell);
    }
    return cells;
}

std::vector<std::string> CodeSpans(const std::string &text) {
    std::vector<std::string> spans;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return spans;
}

// What a table's first cells name: the first word of each code span, a header or an option
// without its parameters.
std::set<std::string> NamedInFirstCells(const std::string &document, const std::string &header_row) {
    std::set<std::string> named;
    for (const std::string &cell : FirstCells(document, header_row))
        for (const std::string &span : CodeSpans(cell)) named.insert(FirstWord(span));
    return named;
}

// A header as the manual writes it: the channel's suffix as the optional "[1]" that it is.
std::string AsTheManualWritesIt(const std::string &notation) {
    std::string written;
    for (const char c : notation) written += c == '#' ? std::string("[1]") : std::string(1, c);
    return written;
}

// An instrument for a command table whose headers alone are read: no handler runs.
class Idle final : public instrument::Instrument {
public:
    double ClockKhz() const override { return 50000; }
    double FrequencyKhz() const override { return 0; }
    bool OutputOn() const override { return false; }
    double PhaseDegrees() const override { return 0; }
    bool Program(double) override { return false; }
    bool SetOutput(bool) override { return false; }
    bool SetPhase(double) override { return false; }
    std::string Identity() const override { return ""; }
    std::uint64_t StartSweep(const instrument::SweepSettings &, bool) override { return 0; }
    bool SetContinuous(bool) override { return false; }
    void AbortSweep() override {}
    bool SweepGoing() const override { return false; }
    bool ContinuousSweep() const override { return false; }
    bool SweepPending(std::uint64_t) const override { return false; }
    bool TakeSweepFailure(std::uint64_t) override { return false; }
};

TEST(ScpiPage, HasARowForEveryCommandOfTheTableAndForNoOther) {
    const std::string page = Contents(DDS_SOURCE_DIR "/docs/manual/scpi.md");
    ASSERT_FALSE(page.empty());
    const std::set<std::string> documented = NamedInFirstCells(page, "| Command | Does |");
    Idle instrument;
    const scpi::CommandTable table = instrument::MakeCommandTable(instrument);
    std::set<std::string> commands;
    for (const scpi::Command &command : table.commands()) commands.insert(AsTheManualWritesIt(command.notation));
    ASSERT_FALSE(commands.empty());
    for (const std::string &command : commands) EXPECT_EQ(documented.count(command), 1u) << command << " has no row";
    for (const std::string &header : documented)
        EXPECT_EQ(commands.count(header), 1u) << header << " is not a command of the table";
}

// What ddsctl --help names: the command of each usage line, the first word outside brackets and
// parentheses after "ddsctl", and every option, "-" or "--" and a word that begins with a letter.
struct Help {
    std::set<std::string> commands;
    std::set<std::string> options;
};

Help NamedByTheHelp(const std::string &help) {
    Help named;
    for (const std::string &line : Lines(help)) {
        if (line.empty()) break;  // the usage ends
        const std::size_t program = line.find("ddsctl ");
        if (program == std::string::npos) continue;
        int depth = 0;
        std::istringstream words(line.substr(program + 7));
        for (std::string word; words >> word;) {
            const bool outside = depth == 0;
            for (const char c : word) depth += (c == '[' || c == '(') - (c == ']' || c == ')');
            if (outside && depth == 0 && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
                named.commands.insert(word);
                break;
            }
        }
    }
    for (std::size_t at = 0; at < help.size(); ++at) {
        if (help[at] != '-' || (at > 0 && std::string(" ([|,").find(help[at - 1]) == std::string::npos)) continue;
        std::size_t end = at + (help.compare(at, 2, "--") == 0 ? 2 : 1);
        if (end >= help.size() || !std::isalpha(static_cast<unsigned char>(help[end]))) continue;
        while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
        named.options.insert(help.substr(at, end - at));
        at = end;
    }
    return named;
}

// A manual page's tag line (.B, .BI, .BR, ...) as its text: the arguments of .B and .I between
// blanks, those of the macros that alternate two fonts joined, with groff's escapes read.
std::string TagText(const std::string &line) {
    std::istringstream in(line);
    std::string macro;
    in >> macro;
    const bool joined = macro.size() == 3;
    std::vector<std::string> arguments;
    std::string rest;
    std::getline(in, rest);
    for (std::size_t at = 0; at < rest.size();) {
        if (rest[at] == ' ') {
            ++at;
        } else if (rest[at] == '"') {
            const std::size_t close = rest.find('"', at + 1);
            arguments.push_back(rest.substr(at + 1, close - at - 1));
            at = close == std::string::npos ? rest.size() : close + 1;
        } else {
            const std::size_t end = rest.find(' ', at);
            arguments.push_back(rest.substr(at, end - at));
            at = end == std::string::npos ? rest.size() : end;
        }
    }
    std::string text;
    for (const std::string &argument : arguments) text += (text.empty() || joined ? "" : " ") + argument;
    std::string read;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {
            read += text[at];
        } else if (text[at + 1] == 'f') {
            at += 2;  // a font change: \fB, \fI, \fR, \fP
        } else {
            read += text[++at];  // \- and the like: the character itself
        }
    }
    return read;
}

// What a manual page's sections give an entry (.TP, then the tag line): the first word of each
// tag in the section, or with `every_word`, each word of it that begins with "-".
std::set<std::string> TaggedIn(const std::string &page, const std::string &section, bool every_word) {
    std::set<std::string> tagged;
    std::string in_section;
    const std::vector<std::string> lines = Lines(page);
    for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
        if (StartsWith(lines[at], ".SH ")) in_section = lines[at].substr(4);
        if (in_section != section || lines[at] != ".TP") continue;
        std::string tag = TagText(lines[at + 1]);
        for (char &c : tag)
            if (c == ',') c = ' ';
        std::istringstream words(tag);
        for (std::string word; words >> word;) {
            if (!every_word) {
                tagged.insert(word);
                break;
            }
            if (StartsWith(word, "-")) tagged.insert(word);
        }
    }
    return tagged;
}

struct Document {
    const char *name;
    std::set<std::string> (*commands)(const std::string &text);
    std::set<std::string> (*options)(const std::string &text);
    std::string path;
};

void PrintTo(const Document &document, std::ostream *out) { *out << document.name; }

const Document kDocuments[] = {
    {"ddsctl_1", [](const std::string &page) { return TaggedIn(page, "COMMANDS", false); },
     [](const std::string &page) { return TaggedIn(page, "OPTIONS", true); }, DDS_SOURCE_DIR "/packaging/man/ddsctl.1"},
    {"manual_ddsctl_md", [](const std::string &page) { return NamedInFirstCells(page, "| Command | Does |"); },
     [](const std::string &page) { return NamedInFirstCells(page, "| Option | What it gives |"); },
     DDS_SOURCE_DIR "/docs/manual/ddsctl.md"},
};

class DdsctlHelp : public testing::TestWithParam<Document> {};

TEST_P(DdsctlHelp, EachCommandAndOptionItNamesHasAnEntry) {
    const testsupport::CommandOutput help =
        testsupport::RunCommand(testsupport::ShellQuoted(DDSCTL_PROGRAM) + " --help");
    ASSERT_EQ(help.status, 0) << help.output;
    const Help named = NamedByTheHelp(help.output);
    // What the help names at the least: the usage's commands and options, read as above.
    for (const char *command : {"set", "sweep", "serve", "calibrate"})
        ASSERT_EQ(named.commands.count(command), 1u) << command;
    for (const char *option : {"-p", "--port", "--step", "--no-announce", "--version"})
        ASSERT_EQ(named.options.count(option), 1u) << option;

    const std::string text = Contents(GetParam().path);
    ASSERT_FALSE(text.empty()) << GetParam().path;
    const std::set<std::string> commands = GetParam().commands(text);
    const std::set<std::string> options = GetParam().options(text);
    for (const std::string &command : named.commands)
        EXPECT_EQ(commands.count(command), 1u) << "the command " << command;
    for (const std::string &option : named.options)
        EXPECT_EQ(options.count(option), 1u) << "the option " << option;
}

// The text with each run of blanks and line ends as one blank, as a reader sees it.
std::string Flowing(const std::string &text) {
    std::string flowing;
    for (const char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank || (!flowing.empty() && flowing.back() != ' ')) flowing += blank ? ' ' : c;
    }
    return flowing;
}

// The longest line that list and run read is the input reader's, in the help and the document.
TEST_P(DdsctlHelp, TellsTheLongestLineOfListAndRun) {
    const std::string limit = "at most " + std::to_string(process::InputReader::kLongestLine) + " characters";
    const testsupport::CommandOutput help =
        testsupport::RunCommand(testsupport::ShellQuoted(DDSCTL_PROGRAM) + " --help");
    EXPECT_NE(Flowing(help.output).find(limit), std::string::npos) << help.output;
    EXPECT_NE(Flowing(Contents(GetParam().path)).find(limit), std::string::npos) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Documents, DdsctlHelp, testing::ValuesIn(kDocuments),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
