// The Debian package as a user's machine gets it: unpacked into a folder of the test's own, its
// files, its dependencies, its desktop entry, and the program started by that entry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/child_process.h"
#include "tests/support/command_output.h"
#include "tests/support/program_process.h"
#include "tests/support/temporary_folder.h"
#include "testbed/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunCommand;
using testsupport::RunningProgram;
using testsupport::ShellQuoted;
using testsupport::WaitFor;

const std::string kWindowTitle = "DDS-Generator PALVEKOR";

// The one dds_*.deb that the package fixture made.
std::string PackageFile() {
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(DDS_PACKAGE_DIR)) {
        const std::string name = entry.path().filename();
        if (name.rfind("dds_", 0) == 0 && entry.path().extension() == ".deb") found.push_back(entry.path());
    }
    if (found.size() != 1) throw std::runtime_error("expected one dds_*.deb in " DDS_PACKAGE_DIR);
    return found.front();
}

// The package unpacked once for all the tests of this program.
class UnpackedPackage {
public:
    UnpackedPackage() : file_(PackageFile()) {
        const auto unpacked = RunCommand("dpkg-deb -x " + ShellQuoted(file_) + " " + ShellQuoted(folder_.path()));
        if (unpacked.status != 0) throw std::runtime_error("dpkg-deb -x failed: " + unpacked.output);
    }

    const std::string &file() const { return file_; }
    std::string Path(const std::string &inside) const { return folder_.path() + "/" + inside; }
    fs::path root() const { return folder_.path(); }

    // Paths inside the package of its regular files.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto &entry : fs::recursive_directory_iterator(root()))
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root()));
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    testsupport::TemporaryFolder folder_;
    std::string file_;
};

const UnpackedPackage &Package() {
    static const UnpackedPackage package;
    return package;
}

bool IsElfFile(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    file.read(magic, sizeof magic);
    return file && std::string(magic, 4) == "\x7f" "ELF";
}

std::string LibraryInPackage() {
    for (const std::string &file : Package().Files())
        if (fs::path(file).filename() == "libTIRVO.so") return file;
    return {};
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const std::string &path) {
    std::map<std::string, std::string> keys;
    std::ifstream file(path);
    bool in_group = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.front() == '[') in_group = line == "[Desktop Entry]";
        const std::size_t equals = line.find('=');
        if (in_group && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

const std::string kDesktopEntry = "usr/share/applications/dds.desktop";

// The file that the entry's Exec line starts: a bare command is looked up where the package puts
// its programs, which is on every user's PATH.
std::string ExecProgram(const std::string &exec) {
    return Package().Path(exec.front() == '/' ? exec.substr(1) : "usr/bin/" + exec);
}

std::vector<std::string> Lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

bool HasLineStartingWith(const std::string &path, const std::string &start) {
    const std::vector<std::string> lines = Lines(path);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return line.rfind(start, 0) == 0; });
}

// The started program runs on a virtual synthesizer, so the test sees the library at work and no
// serial port is touched. An empty LD_LIBRARY_PATH names no folder: only the run path is left.
std::map<std::string, std::string> ProgramEnvironment(const std::string &chip_log) {
    return {{"TIRVO_COM1", "sim:" + chip_log}, {"LD_LIBRARY_PATH", ""}};
}

// The window's program and the command line.
const std::vector<std::string> kPrograms = {"usr/bin/dds", "usr/bin/ddsctl"};

TEST(PackageFiles, TheProgramsAndTheirLibraryAreTheOnlyBuiltFiles) {
    std::vector<std::string> built;
    for (const std::string &file : Package().Files())
        if (IsElfFile(Package().Path(file))) built.push_back(file);
    ASSERT_EQ(built.size(), 3u) << testing::PrintToString(built);
    for (const std::string &program : kPrograms)
        EXPECT_NE(std::find(built.begin(), built.end(), program), built.end()) << testing::PrintToString(built);
    EXPECT_EQ(fs::path(LibraryInPackage()).filename(), "libTIRVO.so") << testing::PrintToString(built);
}

// Lines of dpkg-deb -c such as "-rwxr-xr-x root/root 110432 2026-01-01 00:00 ./usr/bin/dds".
TEST(PackageFiles, EveryFileBelongsToRootAndOnlyTheProgramsAreExecutable) {
    const auto listing = RunCommand("dpkg-deb -c " + ShellQuoted(Package().file()));
    ASSERT_EQ(listing.status, 0) << listing.output;
    std::istringstream lines(listing.output);
    std::size_t files = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        EXPECT_EQ(owner, "root/root") << line;
        if (mode.front() == 'd') {
            EXPECT_EQ(mode, "drwxr-xr-x") << line;
            continue;
        }
        ++files;
        const bool program = path == "./" + kPrograms[0] || path == "./" + kPrograms[1];
        EXPECT_EQ(mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << line;
    }
    EXPECT_GT(files, 2u) << listing.output;
}

std::vector<std::string> RunPath(const std::string &program, std::string *kind) {
    const auto dynamic = RunCommand("readelf -d " + ShellQuoted(program));
    std::istringstream lines(dynamic.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('['), close = line.rfind(']');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (line.find("(RUNPATH)") != std::string::npos) *kind = "RUNPATH";
        else if (line.find("(RPATH)") != std::string::npos) *kind = "RPATH";
        else continue;
        std::vector<std::string> entries;
        std::istringstream list(line.substr(open + 1, close - open - 1));
        for (std::string entry; std::getline(list, entry, ':');)
            if (!entry.empty()) entries.push_back(entry);
        return entries;
    }
    return {};
}

class ProgramRunPath : public testing::TestWithParam<std::string> {};

TEST_P(ProgramRunPath, ReachesTheLibraryFromWhereverThePackageIsUnpacked) {
    std::string kind;
    const std::vector<std::string> entries = RunPath(Package().Path(GetParam()), &kind);
    // A RUNPATH, unlike an RPATH, lets LD_LIBRARY_PATH put another library in front.
    EXPECT_EQ(kind, "RUNPATH");
    ASSERT_FALSE(LibraryInPackage().empty());
    const fs::path library_folder = fs::path(Package().Path(LibraryInPackage())).parent_path();
    bool reaches = false;
    for (const std::string &entry : entries) {
        // An entry that does not start at the program names a folder of the build machine.
        ASSERT_EQ(entry.rfind("$ORIGIN", 0), 0u) << entry;
        const fs::path folder = Package().Path("usr/bin") + entry.substr(std::string("$ORIGIN").size());
        std::error_code no_folder;
        reaches = reaches || fs::equivalent(folder, library_folder, no_folder);
    }
    EXPECT_TRUE(reaches) << testing::PrintToString(entries) << " does not reach " << library_folder;
}

INSTANTIATE_TEST_SUITE_P(RunPath, ProgramRunPath, testing::ValuesIn(kPrograms),
                         [](const auto &info) { return fs::path(info.param).filename().string(); });

TEST(RunPath, TheUnpackedProgramLoadsTheUnpackedLibrary) {
    testsupport::TemporaryFolder folder;
    const std::string chip_log = folder.File("chip.log");
    RunningProgram program(Package().Path("usr/bin/dds"), ProgramEnvironment(chip_log));
    ASSERT_TRUE(WaitFor([&] { return HasLineStartingWith(chip_log, "COM1 opened: virtual synthesizer"); }))
        << testing::PrintToString(Lines(chip_log));

    std::set<fs::path> mapped;
    for (const std::string &line : Lines("/proc/" + std::to_string(program.pid()) + "/maps")) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find("libTIRVO.so") != std::string::npos) mapped.insert(line.substr(path));
    }
    EXPECT_EQ(mapped, std::set<fs::path>{fs::canonical(Package().Path(LibraryInPackage()))});
    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::vector<std::string> Dependencies() {
    const auto depends = RunCommand("dpkg-deb -f " + ShellQuoted(Package().file()) + " Depends");
    std::vector<std::string> names;
    std::istringstream list(depends.output);
    for (std::string item; std::getline(list, item, ',');) {
        std::istringstream words(item);
        std::string name;
        if (words >> name) names.push_back(name);
    }
    return names;
}

class NeededPackage : public testing::TestWithParam<const char *> {};

TEST_P(NeededPackage, IsADependency) {
    const std::vector<std::string> names = Dependencies();
    EXPECT_NE(std::find(names.begin(), names.end(), GetParam()), names.end()) << testing::PrintToString(names);
}

INSTANTIATE_TEST_SUITE_P(Dependencies, NeededPackage,
                         testing::Values("libqt6widgets6", "libqt6gui6", "libqt6core6", "libstdc++6", "libc6",
                                         "libftdi1-2", "libavahi-client3", "libavahi-common3"),
                         [](const auto &info) {
                             std::string name = info.param;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(Dependencies, NoneIsOnlyForBuildingOrTesting) {
    const std::vector<std::string> names = Dependencies();
    ASSERT_FALSE(names.empty());
    for (const std::string &name : names) {
        EXPECT_EQ(name.find("-dev"), std::string::npos) << name;
        for (const char *tool : {"libgtest", "libgmock", "libbenchmark", "libasan", "libubsan", "sigrok", "libumockdev"})
            EXPECT_NE(name.rfind(tool, 0), 0u) << name;
    }
}

// apt works out, from the package lists of this machine's Debian archive, what a system with
// nothing installed would need to install the package.
TEST(Dependencies, ResolveOnADebianWithNothingInstalled) {
    if (!fs::exists("/var/lib/apt/lists") || fs::is_empty("/var/lib/apt/lists"))
        GTEST_SKIP() << "no package lists here (apt-get update makes them)";
    const auto simulation = RunCommand("apt-get --simulate --no-install-recommends -o Dir::State::status=/dev/null install " +
                                       ShellQuoted(Package().file()));
    EXPECT_EQ(simulation.status, 0) << simulation.output;
    EXPECT_NE(simulation.output.find("\nInst dds "), std::string::npos) << simulation.output;
}

// The udev rule gives FTDI adapters' USB devices to the person at the machine, read before the
// rule that applies the uaccess tag (73-seat-late.rules).
TEST(UdevRule, GivesFtdiAdaptersToThePersonAtTheMachine) {
    const std::string rule = Package().Path("usr/lib/udev/rules.d/70-dds-ftdi.rules");
    std::ifstream in(rule);
    ASSERT_TRUE(in) << rule;
    std::vector<std::string> rules;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') rules.push_back(line);
    }
    ASSERT_EQ(rules.size(), 1u);
    for (const char *part : {"SUBSYSTEM==\"usb\"", "ENV{DEVTYPE}==\"usb_device\"", "ATTR{idVendor}==\"0403\"",
                             "6001", "6010", "6011", "6014", "6015", "TAG+=\"uaccess\""}) {
        EXPECT_NE(rules[0].find(part), std::string::npos) << part;
    }
}

// `cmake --install` puts the rule where udev reads it under a system prefix, and under any other
// keeps it with the program's data and says where it must go, for udev reads no folder below a
// prefix of the user's own.
struct RulePlace {
    const char *name;
    const char *prefix;          // "" for a folder of the test's own
    const char *rule;            // where the rule lands, below the install's root
    const char *told;            // what the install must say, "" for nothing about the rule
};

const RulePlace kRulePlaces[] = {
    {"System", "/usr", "usr/lib/udev/rules.d/70-dds-ftdi.rules", ""},
    {"Local", "/usr/local", "etc/udev/rules.d/70-dds-ftdi.rules", ""},
    {"UsersOwn", "", "share/dds/70-dds-ftdi.rules", "/etc/udev/rules.d"},
};

class UdevRulePlace : public testing::TestWithParam<RulePlace> {};

TEST_P(UdevRulePlace, IsWhereUdevReadsItOrTold) {
    const RulePlace &place = GetParam();
    testsupport::TemporaryFolder root;
    const bool staged = place.prefix[0] != '\0';
    const std::string prefix = staged ? place.prefix : root.path();
    const auto installed = RunCommand((staged ? "DESTDIR=" + ShellQuoted(root.path()) + " " : std::string()) +
                                      ShellQuoted(CMAKE_COMMAND) + " --install " + ShellQuoted(DDS_BUILD_DIR) +
                                      " --prefix " + ShellQuoted(prefix));
    ASSERT_EQ(installed.status, 0) << installed.output;
    std::vector<std::string> rules;
    for (const auto &entry : fs::recursive_directory_iterator(root.path()))
        if (entry.path().extension() == ".rules") rules.push_back(fs::relative(entry.path(), root.path()));
    EXPECT_EQ(rules, std::vector<std::string>{place.rule});
    const bool tells = installed.output.find("udev rule") != std::string::npos;
    EXPECT_EQ(tells, place.told[0] != '\0') << installed.output;
    if (tells) {
        EXPECT_NE(installed.output.find(place.told), std::string::npos) << installed.output;
        EXPECT_NE(installed.output.find(root.path() + "/" + place.rule), std::string::npos) << installed.output;
    }
}
INSTANTIATE_TEST_SUITE_P(Prefixes, UdevRulePlace, testing::ValuesIn(kRulePlaces),
                         [](const auto &info) { return info.param.name; });

TEST(DesktopEntry, PassesTheValidator) {
    const auto validation = RunCommand("desktop-file-validate " + ShellQuoted(Package().Path(kDesktopEntry)));
    EXPECT_EQ(validation.status, 0) << validation.output;
    EXPECT_EQ(validation.output, "");
}

// The program takes no command line: the entry starts it with nothing after its name.
TEST(DesktopEntry, ExecIsTheInstalledProgramAlone) {
    const std::string exec = DesktopEntry(Package().Path(kDesktopEntry))["Exec"];
    ASSERT_FALSE(exec.empty());
    EXPECT_EQ(exec.find_first_of(" \t%"), std::string::npos) << exec;
    std::error_code none;
    EXPECT_TRUE(fs::equivalent(ExecProgram(exec), Package().Path("usr/bin/dds"), none)) << exec;
}

// Debian's machine-readable form: a header paragraph naming the format, then a paragraph for
// all files with their copyright and licence, whose text is LICENSE's below its notice, each
// line indented by one space and empty lines written as " .".
TEST(DebianDocuments, TheCopyrightIsMachineReadableAndCarriesTheLicence) {
    const std::vector<std::string> lines = Lines(Package().Path("usr/share/doc/dds/copyright"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    const auto files = std::find(lines.begin(), lines.end(), "Files: *");
    ASSERT_NE(files, lines.end()) << testing::PrintToString(lines);
    ASSERT_GE(lines.end() - files, 3);
    EXPECT_TRUE(files[-1].empty()) << "Files: * does not start a paragraph of its own";
    EXPECT_EQ(files[1], "Copyright: 2026 the DDS developers");
    EXPECT_EQ(files[2], "License: Expat");

    std::vector<std::string> text;
    for (auto line = files + 3; line != lines.end(); ++line) {
        ASSERT_FALSE(line->empty() || line->front() != ' ') << "not a continuation line: " << *line;
        text.push_back(*line == " ." ? "" : line->substr(1));
    }
    std::vector<std::string> licence = Lines(DDS_SOURCE_DIR "/LICENSE");
    const auto notice = std::find(licence.begin(), licence.end(), "Copyright (c) 2026 the DDS developers");
    ASSERT_LT(notice + 2, licence.end());
    EXPECT_EQ(text, std::vector<std::string>(notice + 2, licence.end()));
}

std::string Contents(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The pictures a Markdown text shows, "![caption](path)", by their paths.
std::vector<std::string> PicturesShown(const std::string &text) {
    std::vector<std::string> pictures;
    for (std::size_t at = text.find("!["); at != std::string::npos; at = text.find("![", at + 2)) {
        const std::size_t open = text.find("](", at);
        const std::size_t close = open == std::string::npos ? open : text.find(')', open);
        if (close != std::string::npos) pictures.push_back(text.substr(open + 2, close - open - 2));
    }
    return pictures;
}

// The README and the manual's pages behind it: each installed as it is, with every picture it
// shows at the path it shows it by.
TEST(DebianDocuments, TheManualAndThePicturesItShowsAreInstalled) {
    const std::string folder = "usr/share/doc/dds/";
    std::vector<std::string> documents = {"README.md"};
    for (const auto &entry : fs::directory_iterator(DDS_SOURCE_DIR "/docs/manual"))
        documents.push_back("docs/manual/" + entry.path().filename().string());
    ASSERT_GT(documents.size(), 1u);
    std::size_t shown = 0;
    for (const std::string &document : documents) {
        const std::string manual = Contents(DDS_SOURCE_DIR "/" + document);
        ASSERT_FALSE(manual.empty()) << document;
        EXPECT_EQ(Contents(Package().Path(folder + document)), manual) << document;
        const fs::path beside = fs::path(document).parent_path();
        for (const std::string &picture : PicturesShown(manual)) {
            const std::string path = (beside / picture).lexically_normal().string();
            EXPECT_TRUE(fs::is_regular_file(Package().Path(folder + path))) << document << ": " << picture;
            EXPECT_EQ(Contents(Package().Path(folder + path)), Contents(DDS_SOURCE_DIR "/" + path)) << picture;
            ++shown;
        }
    }
    EXPECT_GT(shown, 0u);
}

// The installed documents hold together: every link of the README and of the documents it links
// to leads to a file and a heading that are installed.
TEST(DebianDocuments, EveryLinkOfTheInstalledManualResolves) {
    const std::string folder = Package().Path("usr/share/doc/dds");
    std::string documents = ShellQuoted(folder + "/README.md");
    for (const auto &entry : fs::recursive_directory_iterator(folder + "/docs"))
        if (entry.path().extension() == ".md") documents += " " + ShellQuoted(entry.path());
    const auto checked = RunCommand(ShellQuoted(DDS_SOURCE_DIR "/scripts/check-doc-links") + " " + documents);
    EXPECT_EQ(checked.status, 0) << checked.output;
}

// The Debian package's own files, which go into the package alone.
const std::set<std::string> kDebianOnlyFiles = {"share/doc/dds/changelog.Debian.gz", "share/doc/dds/copyright",
                                                "share/lintian/overrides/dds"};

// A plain `cmake --install` puts in what runs and documents the program, the package's files but
// Debian's own; its manual's links resolve there too.
TEST(PlainInstall, InstallsThePackagesFilesButDebiansOwn) {
    testsupport::TemporaryFolder prefix;
    const auto installed = RunCommand(ShellQuoted(CMAKE_COMMAND) + " --install " + ShellQuoted(DDS_BUILD_DIR) +
                                      " --prefix " + ShellQuoted(prefix.path()));
    ASSERT_EQ(installed.status, 0) << installed.output;
    std::set<std::string> plain;
    for (const auto &entry : fs::recursive_directory_iterator(prefix.path()))
        if (!entry.is_directory()) plain.insert(fs::relative(entry.path(), prefix.path()));
    std::set<std::string> packaged;
    for (const std::string &file : Package().Files()) {
        ASSERT_EQ(file.rfind("usr/", 0), 0u) << file;
        packaged.insert(file.substr(4));
    }
    // Below a prefix of the user's own the udev rule is kept with the data (UdevRulePlace).
    ASSERT_EQ(packaged.erase("lib/udev/rules.d/70-dds-ftdi.rules"), 1u);
    packaged.insert("share/dds/70-dds-ftdi.rules");
    for (const std::string &debian_only : kDebianOnlyFiles) {
        EXPECT_EQ(packaged.count(debian_only), 1u) << debian_only << " is not in the package";
        EXPECT_EQ(plain.count(debian_only), 0u) << debian_only << " is installed by a plain install";
        packaged.erase(debian_only);
    }
    EXPECT_EQ(plain, packaged);

    const std::string folder = prefix.path() + "/share/doc/dds";
    const auto checked = RunCommand(ShellQuoted(DDS_SOURCE_DIR "/scripts/check-doc-links") + " " +
                                    ShellQuoted(folder + "/README.md") + " " + ShellQuoted(folder) + "/docs/*.md " +
                                    ShellQuoted(folder) + "/docs/manual/*.md");
    EXPECT_EQ(checked.status, 0) << checked.output;
}

// The width and height in a PNG file's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char *>(header), sizeof header);
    if (!file || std::string(reinterpret_cast<char *>(header) + 1, 3) != "PNG") return {0, 0};
    auto big_endian = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    return {big_endian(16), big_endian(20)};
}

class IconSize : public testing::TestWithParam<std::uint32_t> {};

TEST_P(IconSize, TheEntrysIconIsInTheHicolorThemeAtItsSize) {
    const std::string icon = DesktopEntry(Package().Path(kDesktopEntry))["Icon"];
    ASSERT_FALSE(icon.empty());
    const std::string size = std::to_string(GetParam());
    const std::string path = Package().Path("usr/share/icons/hicolor/" + size + "x" + size + "/apps/" + icon + ".png");
    EXPECT_EQ(PngSize(path), std::make_pair(GetParam(), GetParam())) << path;
}

INSTANTIATE_TEST_SUITE_P(DesktopEntry, IconSize, testing::Values(16u, 32u, 48u, 64u, 128u, 256u),
                         [](const auto &info) { return std::to_string(info.param) + "x" + std::to_string(info.param); });

// What the user's menu does: start the entry's command on an X display and see the window.
TEST(DesktopEntry, ItsCommandOpensTheWindow) {
    const std::map<std::string, std::string> entry = DesktopEntry(Package().Path(kDesktopEntry));
    const std::string exec = entry.at("Exec");
    testbed::VirtualDisplay display;
    testsupport::TemporaryFolder folder;
    const std::string chip_log = folder.File("chip.log");
    std::map<std::string, std::string> environment = ProgramEnvironment(chip_log);
    environment["DISPLAY"] = display.name();
    environment["QT_QPA_PLATFORM"] = "xcb";
    RunningProgram program(ExecProgram(exec), environment);

    const std::string on_display = "DISPLAY=" + display.name() + " ";
    const auto search = RunCommand(on_display + "timeout 20 xdotool search --sync --onlyvisible --name " +
                                   ShellQuoted("^" + kWindowTitle + "$"));
    ASSERT_EQ(search.status, 0) << search.output;
    const std::string window = search.output.substr(0, search.output.find('\n'));
    // X desktops tie a window to its entry, and so to the entry's name and icon, by the first
    // name of its class: the entry's file name without ".desktop".
    const auto window_class = RunCommand(on_display + "xprop -id " + window + " WM_CLASS");
    EXPECT_EQ(window_class.output.rfind("WM_CLASS(STRING) = \"" + fs::path(kDesktopEntry).stem().string() + "\", ", 0),
              0u)
        << window_class.output;
    EXPECT_TRUE(WaitFor([&] { return HasLineStartingWith(chip_log, "COM1 0xC000 "); }))
        << testing::PrintToString(Lines(chip_log));

    const int status = program.Stop();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<std::string> told = Lines(chip_log);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "COM1 closed");
}

// ddsctl, unpacked, drives the virtual synthesizer through the unpacked library.
TEST(DdsctlInPackage, TheUnpackedProgramLoadsTheUnpackedLibrary) {
    testsupport::TemporaryFolder folder;
    const std::string chip_log = folder.File("chip.log");
    testsupport::ChildProcess run(Package().Path("usr/bin/ddsctl"), {"run"}, {ProgramEnvironment(chip_log)});
    run.Write("set 100\n");
    ASSERT_TRUE(WaitFor([&] { return !run.Output().empty(); })) << run.Errors();
    EXPECT_EQ(run.Output(), "ok 100 kHz, the synthesizer makes 99.999993 kHz (tuning word 8589934)\n");
    std::set<fs::path> mapped;
    for (const std::string &line : Lines("/proc/" + std::to_string(run.pid()) + "/maps")) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find("libTIRVO.so") != std::string::npos) mapped.insert(line.substr(path));
    }
    EXPECT_EQ(mapped, std::set<fs::path>{fs::canonical(Package().Path(LibraryInPackage()))});
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(testsupport::Last(Lines(chip_log)), "COM1 closed");
}

// man finds the page in the unpacked tree, and it renders without a warning.
TEST(DdsctlInPackage, HasAManualPage) {
    const std::string manual = Package().Path("usr/share/man");
    const auto found = RunCommand("man -M " + ShellQuoted(manual) + " -w ddsctl");
    ASSERT_EQ(found.status, 0) << found.output;
    EXPECT_EQ(found.output, manual + "/man1/ddsctl.1.gz\n");
    const auto rendered = RunCommand("zcat " + ShellQuoted(manual + "/man1/ddsctl.1.gz") + " | groff -man -Tutf8 -ww -z");
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.output, "");
}

}  // namespace
